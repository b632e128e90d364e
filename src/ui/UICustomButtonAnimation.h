#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace dd {

class UICustomButton;

// Base of the press feedback of a button: hears the button's down and up events
// (raised only while it is interactable) from the moment it starts.
class UICustomButtonAnimation : public Component {
 public:
  Ref<UICustomButton> button;

  virtual void OnPress() {}
  virtual void OnRelease() {}

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  Ref<UICustomButton> wired_;
  Event<UICustomButton&>::Token down_ = 0;
  Event<UICustomButton&>::Token up_ = 0;
};

}  // namespace dd
