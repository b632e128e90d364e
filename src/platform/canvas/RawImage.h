#pragma once
#include <cstdint>
#include <memory>

#include "platform/canvas/Graphic.h"
#include "platform/math/Rect.h"
#include "platform/storage/Texture.h"

namespace dd {

// A whole texture in a rectangle: a picture in memory, or a texture the renderer owns
// (a render texture's GL name, which takes precedence when set).
class RawImage : public Graphic {
 public:
  std::shared_ptr<const Texture> texture;
  uint32_t externalTexture = 0;
  // The part of the texture shown, as fractions with the origin at the bottom left.
  Rect uvRect{0, 0, 1, 1};
  // Render targets hold their rows bottom first, unlike pictures.
  bool externalBottomUp = true;

 protected:
  void Populate(UiMeshBuilder& out) override;
};

}  // namespace dd
