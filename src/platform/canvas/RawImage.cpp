/*
 * Draws one quad showing the uvRect part of a texture, flipping v for sources stored top row
 * first: a lower edge of 0 then samples v = 1, the picture's last row.
 */
#include "platform/canvas/RawImage.h"

#include "platform/canvas/RectTransform.h"
#include "platform/canvas/UiMeshBuilder.h"

namespace dd {

void RawImage::Populate(UiMeshBuilder& out) {
  bool flipV = true;  // pictures are uploaded top row first
  if (externalTexture) {
    out.SetExternalTexture(externalTexture);
    flipV = !externalBottomUp;
  } else {
    out.SetTexture(texture);
  }
  Rect r = rectTransform().rect();
  auto v = [&](float y) { return flipV ? 1.0f - y : y; };
  out.AddRect(r.min(), r.max(), {uvRect.xMin(), v(uvRect.yMin())}, {uvRect.xMax(), v(uvRect.yMax())}, drawColor());
}

}  // namespace dd
