#include "platform/canvas/RoundMask.h"

#include <algorithm>
#include <cmath>

namespace dd {

float RoundMask::Coverage(int x, int y, int side) {
  const float radius = float(side) / 2;
  const float dx = float(x) + 0.5f - radius, dy = float(y) + 0.5f - radius;
  // Signed distance from the rim, in pixels: one pixel of soft edge across it.
  return std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
}

SpritePtr RoundMask::Cut(const SpritePtr& sprite) {
  if (!sprite || !sprite->texture()) return sprite;
  const Texture& source = *sprite->texture();
  const Rect region = sprite->rect();
  const int side = int(std::floor(std::min(region.width, region.height)));
  if (side <= 0 || source.pixels().size() < size_t(source.width()) * size_t(source.height()) * 4) return sprite;
  // The middle square of the region; the region counts rows from the bottom, the
  // texture from the top.
  const int left = int(region.x + (region.width - float(side)) / 2);
  const int bottom = int(region.y + (region.height - float(side)) / 2);
  Texture cut(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      Texture::Pixel p = source.GetPixel(left + x, source.height() - 1 - (bottom + y));
      p.a = uint8_t(std::lround(float(p.a) * Coverage(x, y, side)));
      cut.SetPixel(x, side - 1 - y, p);
    }
  cut.filterMode = source.filterMode;
  return Sprite::Create(std::make_shared<const Texture>(std::move(cut)));
}

}  // namespace dd
