/*
 * Stands in for a device: a view adds the items its mask lets through to the draw count, and a
 * view with a target texture may fill it with the background colour in memory. No geometry is
 * rasterised.
 */
#include "platform/render/NullBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/render/RenderTexture.h"

namespace dd {
namespace {

class NullTarget : public RenderTexture::Target {
 public:
  NullTarget(int w, int h) : pixels_(w, h) {}
  Texture Read() const override { return pixels_; }
  void Discard() override { std::fill(pixels_.pixels().begin(), pixels_.pixels().end(), uint8_t{0}); }
  void Fill(Color c) {
    // Clamping comes first so that the cast cannot wrap: 1.2 gives 255, and 0.5 gives 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    auto& px = pixels_.pixels();
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
      px[i] = byte(c.r), px[i + 1] = byte(c.g), px[i + 2] = byte(c.b), px[i + 3] = byte(c.a);
    }
  }

 private:
  Texture pixels_;
};

}  // namespace

void NullBackend::DrawView(const Scene& scene, const View& view, Renderer::Stats& stats) {
  // Bit n of the mask admits layer n: a mask of 5 shows layers 0 and 2 and hides 1.
  auto seen = [&](int layer) { return (view.cullingMask & (1 << layer)) != 0; };
  for (const auto& d : scene.opaque) stats.drawCalls += seen(d.layer);
  for (const auto& d : scene.transparent) stats.drawCalls += seen(d.layer);
  for (const auto& t : scene.trails) stats.drawCalls += seen(t.layer);
  if (!view.target) return;
  // The pixel store is made on the first draw and then stays with the texture, which owns it.
  auto* target = dynamic_cast<NullTarget*>(view.target->target());
  if (!target) {
    view.target->SetTarget(std::make_unique<NullTarget>(view.target->width(), view.target->height()));
    target = static_cast<NullTarget*>(view.target->target());
  }
  if (view.clearColor) target->Fill(view.background);
}

}  // namespace dd
