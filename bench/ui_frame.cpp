// A frame of the game as a player sees it at 1280x720 on the offscreen driver: the
// table with both sides' checkers (16) under the game camera, and the game screen on
// top with its turn timer, menu button and turn message. Milliseconds per frame and
// draw calls per frame (3D, UI and both); the table alone for comparison.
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
#include "table/Checker.h"
#include "ui/UIGameScreen.h"
#include "ui/UIMessageView.h"
#include "ui/UIScreenSamples.h"

namespace {

using namespace dd;

void ShowTurn(Gallery::Scene& scene) {
  UIGameScreen& game = *scene.screens().game;
  game.Show(false);
  game.timerView.Show(15.0f);
  game.messageView->Show("Your turn!", 600.0f);
}

void BM_TableWithGameScreen(benchmark::State& state) {
  dd::bench::GalleryWindow gl(state);
  if (!gl.ok()) return;
  Window* window = gl.window.get();
  GlCanvasBackend* canvas = gl.canvas.get();
  Gallery::Scene scene(*window, *canvas, 0, [](Log::Level, const std::string&) {});
  bool withScreen = state.range(0) != 0;
  if (withScreen) ShowTurn(scene);
  scene.Settle(0.5f);
  int frame = 0;
  for (auto _ : state) {
    // The turn timer restarts before it runs out, so every frame draws its ring.
    if (withScreen && ++frame % 600 == 0) scene.screens().game->timerView.Show(15.0f);
    scene.engine().Frame(1.0f / 60);
    glFinish();  // count the GPU work, not only its submission
  }
  int scene3d = scene.renderer().lastFrame().drawCalls, ui = canvas->lastDrawCalls();
  state.counters["draw_calls"] = scene3d + ui;
  state.counters["draw_calls_3d"] = scene3d;
  state.counters["draw_calls_ui"] = ui;
  state.counters["checkers"] = double(scene.engine().FindObjectsOfType<Checker>().size());
  state.counters["quality"] = scene.renderer().quality().level;
  state.SetLabel(window->rendererName());
}
// Arg 1: the game screen on top; arg 0: the table alone, for the UI's share.
BENCHMARK(BM_TableWithGameScreen)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return dd::bench::RunFrameBenchmarks(argc, argv); }
