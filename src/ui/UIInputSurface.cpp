/*
 * Passes on how a gesture ends: when cancelled, onEndDrag stays silent and onPointerCancel
 * replaces onPointerUp.
 */
#include "ui/UIInputSurface.h"

namespace dd {

void UIInputSurface::OnEndDrag(const PointerEventData& d) {
  if (!d.cancelled) onEndDrag.Invoke(d.pointerId, d.position);
}

void UIInputSurface::OnPointerUp(const PointerEventData& d) {
  if (d.cancelled)
    onPointerCancel.Invoke(d.pointerId);
  else
    onPointerUp.Invoke(d.pointerId, d.position);
}

}  // namespace dd
