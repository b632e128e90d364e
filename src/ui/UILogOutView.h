#pragma once
#include <string>

#include "platform/canvas/Sprite.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "ui/UIView.h"

namespace dd {

class Image;
class Text;
class UITextButton;

// The profile's linked state: the account's picture and name, the badge of its kind
// (0 = Facebook, 1 = Google) and the log-out button raising onLogOut.
class UILogOutView : public Component, public UIView {
 public:
  Event<> onLogOut;
  Ref<Image> picture;
  Ref<Text> nameLabel;
  Ref<Image> kindBadge;
  Ref<Text> kindLabel;
  Ref<UITextButton> logOutButton;
  SpritePtr defaultPicture;

  // None keeps the default picture.
  void SetLinked(int kind, const std::string& name, SpritePtr accountPicture);
  void UpdateLocalization();
  int kind() const { return kind_; }

 protected:
  void Start() override;

 private:
  int kind_ = 0;
};

}  // namespace dd
