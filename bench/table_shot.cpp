// A whole shot from strike to rest with 16 checkers: on the classic layout and on the
// busiest custom one (fixed blocks, posts, mines and two moving obstacles). Reports the
// wall time per simulated second and the physics steps the table took to rest.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "platform/engine/Engine.h"
#include "table/DemoShot.h"

namespace {

void Shot(benchmark::State& state, int layout) {
  dd::DemoShotResult last;
  double simulated = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    // Building the table and loading its files is not part of the shot.
    dd::Engine engine(dd::Engine::Options{.seed = 3, .logSink = [](dd::Log::Level, const std::string&) {}});
    std::ostringstream out;
    dd::DemoShotOptions options;
    options.layout = layout;
    options.checkers = 8;
    options.assetsDir = std::string(DD_SOURCE_DIR) + "/assets";
    options.printEvents = false;
    state.ResumeTiming();
    last = dd::RunDemoShot(engine, options, out);
    simulated += last.seconds;
  }
  state.counters["steps_to_rest"] = static_cast<double>(last.steps);
  state.counters["simulated_s"] = last.seconds;
  state.counters["capped"] = last.capped ? 1 : 0;
  // Wall seconds per simulated second (inverted rate: 1/x is the speed-up over real time).
  state.counters["wall_per_sim_s"] =
      benchmark::Counter(simulated, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ShotClassic(benchmark::State& state) { Shot(state, 0); }
void BM_ShotFortress(benchmark::State& state) { Shot(state, 8); }

}  // namespace

BENCHMARK(BM_ShotClassic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShotFortress)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
