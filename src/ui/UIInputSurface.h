#pragma once
#include "platform/canvas/PointerHandlers.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/math/Vector2.h"

namespace dd {

// The game screen's touch surface over the table: a full-screen transparent target
// below every button, passing each finger's gesture on (pointer id, screen pixels) to
// whoever routes table touches. Presses that land on a button or a dialog never
// arrive here.
class UIInputSurface : public Component,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler {
 public:
  Event<int, Vector2> onPointerDown;
  Event<int, Vector2> onBeginDrag;
  Event<int, Vector2> onDrag;
  Event<int, Vector2> onEndDrag;
  Event<int, Vector2> onPointerUp;
  // A gesture that ended without a release (focus lost, canvas switched off).
  Event<int> onPointerCancel;

  void OnPointerDown(const PointerEventData& d) override { onPointerDown.Invoke(d.pointerId, d.position); }
  void OnBeginDrag(const PointerEventData& d) override { onBeginDrag.Invoke(d.pointerId, d.position); }
  void OnDrag(const PointerEventData& d) override { onDrag.Invoke(d.pointerId, d.position); }
  void OnEndDrag(const PointerEventData& d) override;
  void OnPointerUp(const PointerEventData& d) override;
};

}  // namespace dd
