/*
 * Builds shared immutable sprites and turns points of a sprite's region into texture coordinates.
 */
#include "platform/canvas/Sprite.h"

namespace dd {

Sprite::Sprite(std::shared_ptr<const Texture> texture, Rect region, Border border, Vector2 pivot)
    : texture_(std::move(texture)), rect_(region), border_(border), pivot_(pivot) {}

std::shared_ptr<const Sprite> Sprite::Create(std::shared_ptr<const Texture> texture) {
  // Measured before the pointer is moved on below; no texture gives an empty region.
  Rect whole(0, 0, texture ? float(texture->width()) : 0.0f, texture ? float(texture->height()) : 0.0f);
  return Create(std::move(texture), whole, {});
}

std::shared_ptr<const Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, Rect region, Border border,
                                             Vector2 pivot) {
  return std::make_shared<const Sprite>(std::move(texture), region, border, pivot);
}

// On a 64 by 64 texture, region (16, 0, 32, 32) with f = (0.5, 1) gives x = 32, y = 32 and so
// (0.5, 0.5). A missing or zero-sized side divides by 1.
Vector2 Sprite::UvAt(Vector2 f) const {
  float w = texture_ && texture_->width() > 0 ? float(texture_->width()) : 1.0f;
  float h = texture_ && texture_->height() > 0 ? float(texture_->height()) : 1.0f;
  float x = rect_.x + rect_.width * f.x;
  float y = rect_.y + rect_.height * f.y;
  // Row 0 of the upload is the picture's top, which GL puts at v = 0.
  return {x / w, 1.0f - y / h};
}

}  // namespace dd
