#pragma once
#include "platform/render/RenderBackend.h"

namespace dd {

// Headless drawing: counts what would be drawn and fills target textures with the
// camera's clear colour, so that previews and stats behave without a device.
class NullBackend : public RenderBackend {
 public:
  bool hasDevice() const override { return false; }
  void DrawableSize(int* width, int* height) const override { *width = 0, *height = 0; }
  void Apply(const QualitySettings&) override {}
  void PrepareFrame(const Scene&, Renderer::Stats&) override {}
  void DrawView(const Scene& scene, const View& view, Renderer::Stats& stats) override;
  void ClearScreen(Color) override {}
  Texture ReadScreen() const override { return {}; }
};

}  // namespace dd
