/*
 * Sizes a background to its content plus an offset, axis by axis; an axis not enabled keeps its
 * present size.
 */
#include "ui/UIDynamicBackground.h"

#include "platform/canvas/RectTransform.h"

namespace dd {

void UIDynamicBackground::SetSize(Vector2 size) {
  RectTransform* rt = transform.get();
  if (!rt) return;
  Vector2 now = rt->size();
  rt->SetSize(dynamicWidth.enable ? size.x + dynamicWidth.offset : now.x,
              dynamicHeight.enable ? size.y + dynamicHeight.offset : now.y);
}

}  // namespace dd
