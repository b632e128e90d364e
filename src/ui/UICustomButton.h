#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace dd {

class Button;

// Base of every button of the game: the platform button plus press and release events
// (raised only while it is interactable, for sounds and the press swell) and a common
// way to give it its texts or values.
class UICustomButton : public Component {
 public:
  Event<UICustomButton&> onButtonDown;
  Event<UICustomButton&> onButtonUp;
  // None: the button on the same object (added when missing) when this wakes.
  Ref<Button> button;

  // The platform button's click (press and release over it while interactable).
  Event<>& onClick();

  virtual void OnPress();
  virtual void OnEnter() {}
  virtual void OnRelease();
  virtual void OnExit() {}

  // The inverse of the button's interactable flag.
  virtual void SetDisable(bool value);
  virtual bool disable() const;
  virtual void SetParams(const std::string& /*text*/) {}
  virtual void SetParams(const std::vector<std::string>& /*texts*/) {}
  virtual void SetParams(int /*value*/) {}

  // The button object's active flag.
  bool show() const;
  void SetShow(bool value);

 protected:
  void Awake() override;

 private:
  bool interactable() const;
  Event<> noButton_;
};

}  // namespace dd
