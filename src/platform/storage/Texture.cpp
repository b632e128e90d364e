/*
 * Builds RGBA8 pictures and reads or writes single pixels. Both constructors size the buffer to
 * width x height x 4 bytes, and the accessors check the coordinates before they index into it.
 */
#include "platform/storage/Texture.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace dd {

// The members are declared in this order, so both sizes are already clamped when the buffer is
// measured.
Texture::Texture(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4, 0) {}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba) : Texture(width, height) {
  // Short data is padded with transparent pixels so every pixel access stays inside.
  rgba.resize(pixels_.size(), 0);
  pixels_ = std::move(rgba);
}

Texture::Pixel Texture::GetPixel(int x, int y) const {
  if (!Inside(x, y)) return {};
  // Four bytes a pixel, row by row: in a picture 10 wide, (3, 2) starts at byte (2 * 10 + 3) * 4 =
  // 92.
  const uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Texture::SetPixel(int x, int y, Pixel px) {
  if (!Inside(x, y)) return;
  uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  p[0] = px.r;
  p[1] = px.g;
  p[2] = px.b;
  p[3] = px.a;
}

}  // namespace dd
