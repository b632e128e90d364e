#include "ui/UIBackKey.h"

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "ui/UIBackKeyRouter.h"
#include "ui/UIController.h"

namespace dd {

void UIBackKey::Attach(UIController& component, UIBackKeyOwner& owner) {
  UIBackKeyRouter::Of(component.engine()).Register(component, owner, *this);
}

bool UIBackKey::Track(Engine& engine, const UIBackKeyOwner& owner) {
  const Input* input = engine.services().Get<Input>();
  UIBackKeyRouter& router = UIBackKeyRouter::Of(engine);
  if (!input || !owner.backKeyEligible() || router.Covered(owner)) {
    isFocused_ = false;
    return false;
  }
  if (input->backKeyDown()) isFocused_ = true;
  if (!input->backKeyUp()) return false;
  bool mine = isFocused_ && router.Receiver() == &owner;
  // Held again after this frame's release: a new press began while this owner could
  // see it (a down, an up and a down in one frame).
  isFocused_ = input->GetKey(KeyCode::Escape);
  return mine;
}

}  // namespace dd
