#pragma once
// The window and UI drawing a frame benchmark draws into: 1280x720 on the offscreen
// driver, as the gallery draws. Empty, with the benchmark skipped, when this machine
// has no GL.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/canvas/GlCanvasBackend.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace dd::bench {

struct GalleryWindow {
  std::unique_ptr<Window> window;
  std::unique_ptr<GlCanvasBackend> canvas;

  explicit GalleryWindow(benchmark::State& state, int width = 1280, int height = 720) {
    std::string error;
    window = Window::Open({.title = "bench", .width = width, .height = height}, &error);
    if (!window) {
      state.SkipWithError(("no GL context: " + error).c_str());
      return;
    }
    canvas = GlCanvasBackend::Create(&error);
    if (!canvas) state.SkipWithError(("the UI cannot draw: " + error).c_str());
  }
  bool ok() const { return window && canvas; }
  // What every frame benchmark prints beside its time: the draw calls of the last
  // frame, the UI's share of them, and the GL that drew it.
  void Report(benchmark::State& state, Renderer& renderer) const {
    state.counters["draw_calls"] = renderer.lastFrame().drawCalls + canvas->lastDrawCalls();
    state.counters["draw_calls_ui"] = canvas->lastDrawCalls();
    state.SetLabel(window->rendererName());
  }
};

// main() of a frame benchmark: SDL's offscreen driver and the shipped assets unless the
// caller chose others.
inline int RunFrameBenchmarks(int argc, char** argv) {
  if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (!std::getenv("DISCDUEL_ASSETS")) setenv("DISCDUEL_ASSETS", DD_SOURCE_DIR "/assets", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace dd::bench
