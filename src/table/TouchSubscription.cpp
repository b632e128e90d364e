/*
 * Ties six event handlers to one router at a time. Subscribe keeps a token per event, and
 * Unsubscribe hands each token back to the event it came from.
 */
#include "table/TouchSubscription.h"

#include "table/ElementsController.h"

namespace dd {

void TouchSubscription::Subscribe(ElementsController& router, Handlers handlers) {
  // Must come before the tokens are overwritten, or the old handlers could no longer be removed.
  Unsubscribe();
  router_ = &router;
  touch_ = router.onElementTouch.Subscribe(std::move(handlers.touch));
  tap_ = router.onElementTap.Subscribe(std::move(handlers.tap));
  drag_ = router.onElementDrag.Subscribe(std::move(handlers.drag));
  drop_ = router.onElementDrop.Subscribe(std::move(handlers.drop));
  rotate_ = router.onRotate.Subscribe(std::move(handlers.rotate));
  cancel_ = router.onElementCancel.Subscribe(std::move(handlers.cancel));
}

void TouchSubscription::Unsubscribe() {
  if (ElementsController* r = router_.get()) {
    r->onElementTouch.Unsubscribe(touch_);
    r->onElementTap.Unsubscribe(tap_);
    r->onElementDrag.Unsubscribe(drag_);
    r->onElementDrop.Unsubscribe(drop_);
    r->onRotate.Unsubscribe(rotate_);
    r->onElementCancel.Unsubscribe(cancel_);
  }
  // With the router forgotten, a repeated call does nothing.
  router_.Reset();
}

}  // namespace dd
