#pragma once
#include <vector>

#include "platform/canvas/Sprite.h"
#include "ui/UICustomButton.h"

namespace dd {

class Image;

// A button whose icon is one of several pictures, chosen by value.
class UIMultiIconButton : public UICustomButton {
 public:
  Ref<Image> icon;
  std::vector<SpritePtr> sprites;

  // An index outside the pictures keeps the icon and says so once.
  void SetParams(int value) override;
  using UICustomButton::SetParams;

 private:
  bool warned_ = false;
};

}  // namespace dd
