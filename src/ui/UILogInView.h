#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "ui/UIView.h"

namespace dd {

class Text;
class UITextButton;

// The profile's unlinked state: why to link, and one button per account kind
// (0 = Facebook, 1 = Google), each raising onLogIn with its kind.
class UILogInView : public Component, public UIView {
 public:
  Event<int> onLogIn;
  Ref<Text> message;
  Ref<UITextButton> facebookButton;
  Ref<UITextButton> googleButton;

  void UpdateLocalization();

 protected:
  void Start() override;
};

}  // namespace dd
