// The prize wheel turning: one frame of the daily spin screen over the idle table at
// 1280x720 on the offscreen driver, the wheel kept turning at full speed (its eight
// rotated wedges, icons and amounts redrawn every frame) with the player panel above.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>

#include "GalleryWindow.h"

#include "platform/canvas/GlCanvasBackend.h"
#include "platform/engine/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "scene/Gallery.h"
#include "ui/UIDailyRewardSamples.h"
#include "ui/UIDailySpinScreen.h"
#include "ui/UIMenuSamples.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UiTheme.h"

namespace {

using namespace dd;

void BM_WheelTurningFrame(benchmark::State& state) {
  dd::bench::GalleryWindow gl(state);
  if (!gl.ok()) return;
  Window* window = gl.window.get();
  GlCanvasBackend* canvas = gl.canvas.get();
  Gallery::Scene scene(*window, *canvas, 0, [](Log::Level, const std::string&) {});
  scene.menus().playerPanel->Show(12, 1500, 3, 7);
  UIDailyRewardSet set = UIDailyRewardSet::Build(scene.engine(), scene.uiRoot(), UiTheme::Default());
  set.UpdateLocalization();
  for (const UIDailyRewardSample& sample : UIDailyRewardSamples())
    if (sample.screen == "daily-spin" && sample.state == "spin-offered") sample.show(set);
  scene.Settle(0.5f);
  UIDailySpinScreen& wheel = *set.wheel;
  // Past the acceleration and far from the braking for as long as the benchmark runs.
  wheel.spinAnimation.Play(1e9f, nullptr);
  scene.Settle(1.0f);
  float before = wheel.spinAnimation.rotation();
  for (auto _ : state) {
    scene.engine().Frame(1.0f / 60);
    glFinish();  // count the GPU work, not only its submission
  }
  gl.Report(state, scene.renderer());
  state.counters["turning"] = wheel.spinAnimation.rotation() != before ? 1 : 0;
}
BENCHMARK(BM_WheelTurningFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return dd::bench::RunFrameBenchmarks(argc, argv); }
