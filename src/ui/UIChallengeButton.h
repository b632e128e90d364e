#pragma once
#include <string>

#include "platform/canvas/Sprite.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "ui/UIChallengesScreen.h"
#include "ui/UICustomButton.h"
#include "ui/UIProgressView.h"

namespace dd {

class GameObject;
class Image;
class Text;

// One entry of the challenge list: open, it shows its number and the stars of its best
// result; closed, its number and the stars it still needs. Each look brings its own face
// to the button, so open and closed entries read apart at a glance.
class UIChallengeButton : public UICustomButton, public UIChallengesScreen::ChallangeView {
 public:
  // The face a view puts on the button when it is shown.
  class UISpriteState {
   public:
    Ref<GameObject> root;
    SpritePtr normalSprite;
    Color face{1, 1, 1, 1};
    Color lip{0.6f, 0.6f, 0.6f, 1};

    void Apply(UIChallengeButton& button) const;
  };
  class UIOpenView : public UISpriteState {
   public:
    Ref<Text> text;
    UIProgressView progressView;
  };
  class UIClosedView : public UISpriteState {
   public:
    Ref<Text> text;
    Ref<Text> count;
  };

  UIOpenView openView;
  UIClosedView closedView;
  Ref<Image> faceImage;
  Ref<Image> lipImage;

  void SetVisible(bool value) override { SetShow(value); }
  void SetOpen(const std::string& title, float progress) override;
  void SetClosed(const std::string& title, int points) override;
  // Which look the entry has now.
  bool isOpen() const;
};

}  // namespace dd
