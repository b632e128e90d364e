/*
 * Packs glyph bitmaps left to right in rows, opening a new row when the width runs out and
 * doubling the texture's height when the rows run out. Growing and clearing replace the contents
 * of the same Texture object, so pointers handed out earlier still see the current pixels.
 */
#include "platform/canvas/GlyphAtlas.h"

#include <algorithm>

namespace dd {
namespace {
constexpr int kPad = 1;  // keeps bilinear sampling from bleeding into neighbours

Texture Blank(int w, int h) {
  Texture t(w, h);
  // White with no coverage: tinting by vertex colour gives the text its colour.
  auto& px = t.pixels();
  for (size_t i = 0; i < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
  return t;
}
}  // namespace

GlyphAtlas::GlyphAtlas(int width, int height, int maxHeight)
    : texture_(std::make_shared<Texture>(Blank(width, height))), maxHeight_(std::max(height, maxHeight)) {}

void GlyphAtlas::Clear() {
  *texture_ = Blank(texture_->width(), texture_->height());
  shelfX_ = shelfY_ = kPad;
  shelfHeight_ = 0;
  ++version_;
  ++generation_;
}

bool GlyphAtlas::Grow() {
  int w = texture_->width(), h = texture_->height();
  // With the default sizes 512 grows to 1024, 2048 and 4096, then growth is refused.
  if (h * 2 > maxHeight_) return false;
  Texture bigger = Blank(w, h * 2);
  // The width is unchanged, so a flat copy leaves every old pixel at its old coordinates and
  // existing slots stay valid.
  std::copy(texture_->pixels().begin(), texture_->pixels().end(), bigger.pixels().begin());
  *texture_ = std::move(bigger);
  return true;
}

bool GlyphAtlas::Add(int w, int h, const uint8_t* coverage, int pitch, Slot* where) {
  if (w <= 0 || h <= 0 || w + 2 * kPad > texture_->width()) return false;
  if (shelfX_ + w + kPad > texture_->width()) {
    shelfY_ += shelfHeight_ + kPad;
    shelfX_ = kPad;
    shelfHeight_ = 0;
  }
  while (shelfY_ + h + kPad > texture_->height())
    if (!Grow()) return false;
  Slot s{shelfX_, shelfY_, w, h};
  auto& px = texture_->pixels();
  size_t stride = size_t(texture_->width()) * 4;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[size_t(s.y + y) * stride + size_t(s.x + x) * 4 + 3] = coverage[y * pitch + x];
  shelfX_ += w + kPad;
  shelfHeight_ = std::max(shelfHeight_, h);
  ++version_;
  if (where) *where = s;
  return true;
}

}  // namespace dd
