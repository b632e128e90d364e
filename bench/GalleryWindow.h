#pragma once
// The window and UI drawing a frame benchmark draws into: 1280x720 on the offscreen
// driver, as the gallery draws. Empty, with the benchmark skipped, when this machine
// has no GL.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/canvas/GlCanvasBackend.h"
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
};

}  // namespace dd::bench
