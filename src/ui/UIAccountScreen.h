#pragma once
#include <functional>
#include <string>

#include "platform/canvas/Sprite.h"
#include "ui/UICanvasController.h"
#include "ui/UIDynamicLabel.h"

namespace dd {

class UICustomButton;
class UILogInView;
class UILogOutView;

// The linking of the player's profile on a screen of its own: the log-in view while
// unlinked, the log-out view with the account's picture and name while linked.
class UIAccountScreen : public UICanvasController {
 public:
  Ref<UICustomButton> backButton;
  UIDynamicLabel header;
  Ref<UILogInView> logInView;
  Ref<UILogOutView> logOutView;

  // Keeps `callback` (the back button and the back key) and shows the screen.
  void Show(std::function<void()> callback);
  using UICanvasController::Show;
  void ShowLogIn();
  void ShowLogOut(int kind, const std::string& name, SpritePtr picture);
  void UpdateLocalization() override;

  bool handleEscapeButton() const override { return !animating(); }
  void OnBackClicked() override;

 protected:
  void Start() override;

 private:
  std::function<void()> callback_;
};

}  // namespace dd
