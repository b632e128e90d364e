#pragma once
#include <memory>

#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/storage/Texture.h"

namespace dd {

// A picture for the UI: a region of a texture, with nine-slice borders. The region and
// the borders are in texture pixels with the origin at the picture's bottom left.
class Sprite {
 public:
  struct Border {
    float left = 0, bottom = 0, right = 0, top = 0;
  };

  // The whole texture, no borders.
  static std::shared_ptr<const Sprite> Create(std::shared_ptr<const Texture> texture);
  static std::shared_ptr<const Sprite> Create(std::shared_ptr<const Texture> texture, Rect region, Border border,
                                              Vector2 pivot = {0.5f, 0.5f});

  const std::shared_ptr<const Texture>& texture() const { return texture_; }
  Rect rect() const { return rect_; }
  Border border() const { return border_; }
  bool hasBorder() const { return border_.left > 0 || border_.bottom > 0 || border_.right > 0 || border_.top > 0; }
  Vector2 pivot() const { return pivot_; }
  // Texture coordinates (GL convention of a texture uploaded top row first) of a
  // point given as a fraction of the region.
  Vector2 UvAt(Vector2 fraction) const;

  Sprite(std::shared_ptr<const Texture> texture, Rect region, Border border, Vector2 pivot);

 private:
  std::shared_ptr<const Texture> texture_;
  Rect rect_;
  Border border_;
  Vector2 pivot_;
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace dd
