/*
 * Resizes a picture by giving each target pixel the rounded mean of a block of source pixels,
 * channel by channel. The source is only read; the result is a new texture.
 */
#include "platform/storage/TextureEdit.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dd {

Texture ScaleTexture(const Texture& texture, int width, int height) {
  const int w = texture.width(), h = texture.height();
  if (texture.empty() || width <= 0 || height <= 0) return Texture();
  std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
  const auto& in = texture.pixels();
  for (int y = 0; y < height; ++y) {
    const int y0 = static_cast<int>(int64_t(y) * h / height);
    // Blocks meet without gaps: 5 rows to 2 gives rows 0-1 and 2-4. When growing, the range could
    // be empty, so max keeps at least one row and n never becomes 0.
    const int y1 = std::max(y0 + 1, static_cast<int>(int64_t(y + 1) * h / height));
    for (int x = 0; x < width; ++x) {
      const int x0 = static_cast<int>(int64_t(x) * w / width);
      const int x1 = std::max(x0 + 1, static_cast<int>(int64_t(x + 1) * w / width));
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (int c = 0; c < 4; ++c) sum[c] += in[(static_cast<size_t>(sy) * w + sx) * 4 + c];
      // Adding n / 2 rounds to nearest: a sum of 7 over 2 pixels gives 4, not 3.
      const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
      for (int c = 0; c < 4; ++c)
        out[(static_cast<size_t>(y) * width + x) * 4 + c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
    }
  }
  Texture result(width, height, std::move(out));
  result.pivot = texture.pivot;
  result.filterMode = texture.filterMode;
  return result;
}

}  // namespace dd
