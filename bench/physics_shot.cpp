// A shot from strike to rest: 16 discs (6 cm, 10 g) on a 1.2 m table at 120 steps a
// second, the striker hit at full power into the other side's row. The same shot is
// also played on Bullet alone (same shapes, damping, plane friction and step, no
// engine, no components, no contact events), so that what our layer adds reads as a
// ratio measured in one run.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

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

// ---- the same shot on bare Bullet ------------------------------------------------

constexpr float kFriction = 0.2f;  // the world's plane friction
constexpr float kGravity = 9.81f;

struct BareDisc {
  std::unique_ptr<btDefaultMotionState> motion;
  std::unique_ptr<btRigidBody> body;
};

// What a program using Bullet directly needs for sliding discs: a world, the shapes,
// and the Coulomb friction of bodies held on the plane in a pre-tick callback.
struct BareShot {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btCylinderShape discShape{btVector3(0.03f, 0.01f, 0.03f)};
  btBoxShape tableShape{btVector3(0.6f, 0.05f, 0.6f)};
  btDefaultMotionState tableMotion{btTransform(btQuaternion::getIdentity(), btVector3(0, -0.05f, 0))};
  btRigidBody table{0.0f, &tableMotion, &tableShape};
  std::vector<BareDisc> discs;

  BareShot() {
    world.setGravity(btVector3(0, -kGravity, 0));
    world.setInternalTickCallback(&BareShot::PreTick, this, true);
    table.setRestitution(0.0f);
    world.addRigidBody(&table);
    for (int side = 0; side < 2; ++side)
      for (int i = 0; i < 8; ++i) AddDisc(btVector3(-0.35f + 0.1f * i, 0.01f, side ? 0.3f : -0.3f));
  }
  ~BareShot() {
    for (BareDisc& d : discs) world.removeRigidBody(d.body.get());
    world.removeRigidBody(&table);
  }

  void AddDisc(btVector3 at) {
    BareDisc d;
    d.motion = std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at));
    btVector3 inertia;
    discShape.calculateLocalInertia(0.01f, inertia);
    d.body = std::make_unique<btRigidBody>(0.01f, d.motion.get(), &discShape, inertia);
    d.body->setRestitution(0.9f);
    d.body->setFriction(0.0f);
    d.body->setDamping(1.0f - std::exp(-kDrag), 1.0f - std::exp(-0.05f));
    d.body->setLinearFactor(btVector3(1, 0, 1));
    d.body->setAngularFactor(btVector3(0, 1, 0));
    d.body->setSleepingThresholds(0.02f, 0.05f);
    world.addRigidBody(d.body.get());
    discs.push_back(std::move(d));
  }

  static void PreTick(btDynamicsWorld* w, btScalar h) {
    auto* self = static_cast<BareShot*>(w->getWorldUserInfo());
    float dv = kFriction * kGravity * h;
    for (BareDisc& d : self->discs) {
      btRigidBody& b = *d.body;
      if (!b.isActive()) continue;
      btVector3 v = b.getLinearVelocity();
      float speed = std::sqrt(v.x() * v.x() + v.z() * v.z());
      float keep = speed <= dv ? 0.0f : (speed - dv) / speed;
      b.setLinearVelocity(btVector3(v.x() * keep, v.y(), v.z() * keep));
      btVector3 spin = b.getAngularVelocity();
      float dw = 4.0f / 3.0f * kFriction * kGravity / 0.03f * h;
      float wy = std::fabs(spin.y()) <= dw ? 0.0f : spin.y() * (std::fabs(spin.y()) - dw) / std::fabs(spin.y());
      b.setAngularVelocity(btVector3(spin.x(), wy, spin.z()));
    }
  }

  // What friction would stop within the next step is stopped after it, as the game's
  // world does, so that a disc at rest reads zero at once.
  void Settle() {
    float dv = kFriction * kGravity * kStep;
    for (BareDisc& d : discs) {
      btRigidBody& b = *d.body;
      if (!b.isActive()) continue;
      btVector3 v = b.getLinearVelocity();
      if (v.x() * v.x() + v.z() * v.z() < dv * dv) b.setLinearVelocity(btVector3(0, v.y(), 0));
      btVector3 w = b.getAngularVelocity();
      if (std::fabs(w.y()) < 4.0f / 3.0f * dv / 0.03f) b.setAngularVelocity(btVector3(w.x(), 0, w.z()));
    }
  }

  bool Moving() const {
    for (const BareDisc& d : discs)
      if (d.body->isActive() &&
          (d.body->getLinearVelocity().length() > 0.0f || d.body->getAngularVelocity().length() > 0.0f))
        return true;
    return false;
  }

  int StepToRest() {
    discs[3].body->activate(true);
    discs[3].body->applyCentralForce(btVector3(0.1f, 0, 1.0f).normalized() * (0.01f * 2.0f / kStep));
    for (int step = 1; step <= 2400; ++step) {
      world.stepSimulation(kStep, 1, kStep);
      Settle();
      if (!Moving()) return step;
    }
    return 2400;
  }
};

// The whole shot with set-up, from nothing to rest, as a game level would play it.
int GameShot() {
  Engine engine(Engine::Options{.seed = 1});
  PhysicsWorld& world = PhysicsWorld::Install(engine);
  Table(engine);
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 8; ++i) Disc(engine, {-0.35f + 0.1f * i, 0, side ? 0.3f : -0.3f});
  Rigidbody& striker = *engine.FindObjectsOfType<Rigidbody>()[3];
  striker.AddForce(Vector3{0.1f, 0, 1.0f}.normalized() * (0.01f * 2.0f / kStep));
  return StepToRest(engine, world);
}

int BareShotSteps() {
  BareShot shot;
  return shot.StepToRest();
}

void BM_BareBulletShotToRest(benchmark::State& state) {
  int steps = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    steps = BareShotSteps();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["steps_to_rest"] = steps;
  state.counters["wall_ms_per_sim_s"] = 1e3 * seconds / double(state.iterations()) / (steps * double(kStep));
}
BENCHMARK(BM_BareBulletShotToRest)->Unit(benchmark::kMillisecond);

// Both shots in turns within one iteration, so a busy machine slows both alike: the
// ratio is the figure to read.
void BM_ShotVsBareBullet(benchmark::State& state) {
  double game = 0.0, bare = 0.0;
  int gameSteps = 0, bareSteps = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    gameSteps = GameShot();
    auto t1 = std::chrono::steady_clock::now();
    bareSteps = BareShotSteps();
    auto t2 = std::chrono::steady_clock::now();
    game += std::chrono::duration<double>(t1 - t0).count();
    bare += std::chrono::duration<double>(t2 - t1).count();
  }
  double n = double(state.iterations());
  state.counters["game_ms"] = 1e3 * game / n;
  state.counters["bare_ms"] = 1e3 * bare / n;
  state.counters["game_steps"] = gameSteps;
  state.counters["bare_steps"] = bareSteps;
  // Per simulated second, so that a different step count to rest does not pass for speed.
  state.counters["ratio_per_sim_s"] = (game / gameSteps) / (bare / bareSteps);
}
BENCHMARK(BM_ShotVsBareBullet)->Unit(benchmark::kMillisecond);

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
