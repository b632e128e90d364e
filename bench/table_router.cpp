// One frame of the table's touch router: pointer drags and the per-frame auto-drag pass,
// with 16 discs registered and a listener on every event. The table ray is a plane
// intersection through a pinhole camera, so the figures are the router's own cost; the
// physics ray cast of the real scene comes on top.
#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "table/ElementsController.h"
#include "table/InteractiveElement.h"

namespace {

constexpr float kScreen = 1000.0f;

struct Piece : dd::InteractiveElement {};

struct Table {
  dd::Engine engine{dd::Engine::Options{.seed = 1}};
  dd::ElementsController* router = nullptr;
  float sink = 0.0f;  // what the listeners saw, so nothing is optimised away

  explicit Table(int pieces) {
    router = &engine.CreateGameObject("Router").AddComponent<dd::ElementsController>();
    const dd::Quaternion look = dd::Quaternion::Euler(90, 0, 0);
    router->gameCamera = [look](dd::Vector2 p) -> std::optional<dd::Ray> {
      float t = std::tan(45.0f * dd::Mathf::Deg2Rad);
      return dd::Ray({0, 10, 0}, look * dd::Vector3{(p.x / kScreen * 2 - 1) * t, (p.y / kScreen * 2 - 1) * t, 1});
    };
    router->raycast = [](const dd::Ray& ray, float maxDistance, int) -> std::optional<dd::Vector3> {
      if (ray.direction.y >= 0) return std::nullopt;
      float along = -ray.origin.y / ray.direction.y;
      if (along > maxDistance) return std::nullopt;
      return ray.GetPoint(along);
    };
    router->SetScreenSize({kScreen, kScreen});
    for (int i = 0; i < pieces; ++i) {
      auto& piece = engine.CreateGameObject("Piece").AddComponent<Piece>();
      piece.transform().SetPosition({static_cast<float>(i % 4) * 2 - 3, 0, static_cast<float>(i / 4) * 2 - 3});
      piece.RegisterElement();
    }
    router->onElementDrag.Subscribe([this](dd::InteractiveElement&, dd::Vector3 p) { sink += p.x; });
    router->onRotate.Subscribe([this](float amount) { sink += amount; });
    router->onElementCancel.Subscribe([this](dd::InteractiveElement&) { sink += 1; });
    engine.Frame(1.0f / 60);
  }
};

// A finger holding a disc rests in the left margin: its drag event plus the frame's
// auto-drag pass, two table rays and two drag events a frame.
void BM_RouterFrameAutoDrag(benchmark::State& state) {
  Table table(16);
  auto& r = *table.router;
  r.OnPointerDown(0, {350, 350});  // on the disc at (-3, -3)
  r.OnBeginDrag(0, {350, 350});
  float y = 300;
  for (auto _ : state) {
    y = y > 700 ? 300 : y + 1;
    r.OnDrag(0, {50, y});
    r.UpdateAutoDrag();
  }
  benchmark::DoNotOptimize(table.sink);
  state.counters["autoDragging"] = r.FindTouch(0) && r.FindTouch(0)->autoDragging ? 1 : 0;
}
BENCHMARK(BM_RouterFrameAutoDrag);

// Two fingers down (the second cancelled the first's hold): both turn the view each
// frame, and the auto-drag pass walks them and finds nothing to drag.
void BM_RouterFrameTwoFingers(benchmark::State& state) {
  Table table(16);
  auto& r = *table.router;
  r.OnPointerDown(0, {350, 350});
  r.OnBeginDrag(0, {350, 350});
  r.OnDrag(0, {50, 400});
  r.OnPointerDown(1, {800, 800});
  r.OnBeginDrag(1, {800, 800});
  float s = 0;
  for (auto _ : state) {
    s = s > 100 ? 0 : s + 1;
    r.OnDrag(0, {50, 400 + s});
    r.OnDrag(1, {800 - s, 800});
    r.UpdateAutoDrag();
  }
  benchmark::DoNotOptimize(table.sink);
  state.counters["fingers"] = static_cast<double>(r.touchs().size());
}
BENCHMARK(BM_RouterFrameTwoFingers);

// The same auto-drag finger inside a whole engine frame (the router's Update included).
void BM_EngineFrameWithAutoDrag(benchmark::State& state) {
  Table table(16);
  auto& r = *table.router;
  r.OnPointerDown(0, {350, 350});
  r.OnBeginDrag(0, {350, 350});
  r.OnDrag(0, {50, 400});
  for (auto _ : state) table.engine.Frame(1.0f / 60);
  benchmark::DoNotOptimize(table.sink);
}
BENCHMARK(BM_EngineFrameWithAutoDrag);

// Press and tap: one pick on press and one on release over N registered elements.
void BM_RouterTap(benchmark::State& state) {
  Table table(static_cast<int>(state.range(0)));
  auto& r = *table.router;
  for (auto _ : state) {
    r.OnPointerDown(0, {350, 350});
    r.OnPointerUp(0, {352, 350});
  }
  benchmark::DoNotOptimize(table.sink);
}
BENCHMARK(BM_RouterTap)->Arg(16)->Arg(256);

}  // namespace

BENCHMARK_MAIN();
