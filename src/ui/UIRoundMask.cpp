/*
 * Bakes a round cut into a copy of a picture by scaling each pixel's alpha by how far the disc
 * covers it.
 */
#include "ui/UIRoundMask.h"

#include <algorithm>
#include <cmath>

#include "platform/storage/Texture.h"

namespace dd {

std::shared_ptr<const Texture> UIRoundMask::Apply(const Texture& source) {
  auto masked = std::make_shared<Texture>(source);
  const int w = source.width(), h = source.height();
  const float radius = float(std::min(w, h)) * 0.5f;
  const float cx = float(w) * 0.5f, cy = float(h) * 0.5f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Measured from the pixel's centre, hence the 0.5. In a 4x4 picture the corner lies 2.12
      // from the middle with radius 2, so cover is about 0.38 and alpha 255 becomes 97.
      const float distance = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
      // 1 inside, 0 outside, a one-pixel ramp across the rim so the edge is not jagged.
      const float cover = std::clamp(radius - distance + 0.5f, 0.0f, 1.0f);
      Texture::Pixel p = source.GetPixel(x, y);
      p.a = static_cast<uint8_t>(std::lround(float(p.a) * cover));
      masked->SetPixel(x, y, p);
    }
  return masked;
}

}  // namespace dd
