// A shot from strike to rest: 16 discs (6 cm, 10 g) on a 1.2 m table at 120 steps a
// second, the striker hit at full power into the other side's row.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace dd;

constexpr float kStep = 1.0f / 120.0f;
constexpr float kDrag = 0.1f;

Rigidbody& Disc(Engine& engine, Vector3 at) {
  GameObject& go = engine.CreateGameObject("disc");
  go.SetTag("Checker");
  go.transform().SetPosition({at.x, 0.01f, at.z});
  go.AddComponent<CylinderCollider>(0.03f, 0.02f).SetBounciness(0.9f);
  Rigidbody& rb = go.AddComponent<Rigidbody>(0.01f);
  rb.SetDrag(kDrag);
  rb.SetConstraints(Rigidbody::FreezePositionY | Rigidbody::FreezeRotationX | Rigidbody::FreezeRotationZ);
  return rb;
}

void Table(Engine& engine) {
  GameObject& top = engine.CreateGameObject("Table");
  top.SetTag("Table");
  top.transform().SetPosition({0, -0.05f, 0});
  top.AddComponent<BoxCollider>(Vector3{1.2f, 0.1f, 1.2f});
}

// Steps until every disc rests (or 20 simulated seconds); returns the steps taken.
int StepToRest(Engine& engine, PhysicsWorld& world) {
  for (int step = 1; step <= 2400; ++step) {
    engine.Frame(kStep);
    if (world.MovingBodyCount() == 0) return step;
  }
  return 2400;
}

void BM_ShotToRest(benchmark::State& state) {
  int steps = 0;
  double stepSeconds = 0.0;
  for (auto _ : state) {
    Engine engine(Engine::Options{.seed = 1});
    PhysicsWorld& world = PhysicsWorld::Install(engine);
    Table(engine);
    for (int side = 0; side < 2; ++side)
      for (int i = 0; i < 8; ++i) Disc(engine, {-0.35f + 0.1f * i, 0, side ? 0.3f : -0.3f});
    Rigidbody& striker = *engine.FindObjectsOfType<Rigidbody>()[3];
    // Full power: about 2 m/s, given as a force over one step.
    striker.AddForce(Vector3{0.1f, 0, 1.0f}.normalized() * (0.01f * 2.0f / kStep));
    auto start = std::chrono::steady_clock::now();
    steps = StepToRest(engine, world);
    stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  double simulated = steps * double(kStep);
  state.counters["steps_to_rest"] = steps;
  state.counters["simulated_s"] = simulated;
  state.counters["wall_ms_per_sim_s"] = 1e3 * stepSeconds / double(state.iterations()) / simulated;
  state.counters["us_per_step"] = 1e6 * stepSeconds / double(state.iterations()) / steps;
}
BENCHMARK(BM_ShotToRest)->Unit(benchmark::kMillisecond);

// How far a lone disc slides for a given launch speed (m/s): the tuning figures.
void BM_SlideDistance(benchmark::State& state) {
  float speed = float(state.range(0)) / 10.0f;
  float travelled = 0.0f;
  int steps = 0;
  for (auto _ : state) {
    Engine engine(Engine::Options{.seed = 1});
    PhysicsWorld& world = PhysicsWorld::Install(engine);
    GameObject& top = engine.CreateGameObject("Table");
    top.transform().SetPosition({0, -0.05f, 0});
    top.AddComponent<BoxCollider>(Vector3{4.0f, 0.1f, 4.0f});
    Rigidbody& disc = Disc(engine, {-1.5f, 0, 0});
    disc.SetVelocity({speed, 0, 0});
    steps = StepToRest(engine, world);
    travelled = disc.transform().position().x + 1.5f;
  }
  state.counters["launch_m_per_s"] = speed;
  state.counters["travel_m"] = travelled;
  state.counters["time_to_rest_s"] = steps * kStep;
}
BENCHMARK(BM_SlideDistance)->Arg(6)->Arg(10)->Arg(20)->Arg(25)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
