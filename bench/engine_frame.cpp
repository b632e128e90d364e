// One engine frame with 1,000 active objects carrying an Update component and 100
// pending delayed calls (re-armed as they fire, so the count stays at 100).
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"

namespace {

struct Spinner : dd::Component {
  float angle = 0.0f;
  void Update() override { angle += engine().time().deltaTime * 90.0f; }
};

struct Ticker : dd::Component {
  Ticker() {
    RegisterMethod("Tick", [this] { Invoke("Tick", 0.05f); });
  }
};

void BM_EngineFrame(benchmark::State& state) {
  dd::Engine engine(dd::Engine::Options{.seed = 1});
  for (int i = 0; i < 1000; ++i) engine.CreateGameObject("spinner").AddComponent<Spinner>();
  for (int i = 0; i < 100; ++i) {
    auto& t = engine.CreateGameObject("ticker").AddComponent<Ticker>();
    t.Invoke("Tick", 0.001f * static_cast<float>(i));
  }
  engine.Frame(1.0f / 60);
  for (auto _ : state) engine.Frame(1.0f / 60);
  state.counters["pendingCalls"] = static_cast<double>(engine.scheduler().pendingCalls());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
