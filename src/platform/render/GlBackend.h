#pragma once
#include <memory>

#include "platform/render/RenderBackend.h"

namespace dd {

class Window;

// OpenGL 3.3 core drawing into the window's context: a shadow map from the key light,
// forward lighting with a hemisphere fill, specular and rim, optional multisampling
// resolved into the screen or the target texture, and blended trails last.
class GlBackend : public RenderBackend {
 public:
  explicit GlBackend(Window& window);
  ~GlBackend() override;

  bool hasDevice() const override { return true; }
  void DrawableSize(int* width, int* height) const override;
  void Apply(const QualitySettings& quality) override;
  void PrepareFrame(const Scene& scene, Renderer::Stats& stats) override;
  void DrawView(const Scene& scene, const View& view, Renderer::Stats& stats) override;
  void ClearScreen(Color color) override;
  Texture ReadScreen() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dd
