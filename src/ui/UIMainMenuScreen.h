#pragma once
#include "platform/engine/Event.h"
#include "ui/UICanvasController.h"
#include "ui/UIDynamicLabel.h"

namespace dd {

class UICustomButton;

// The main menu: a button per mode and the settings; the back key on it asks to quit.
// A button whose mode the game does not have is shown disabled by whoever wires it.
class UIMainMenuScreen : public UICanvasController {
 public:
  Event<> onChallengesClicked;
  Event<> onMultiplayerClicked;
  Event<> onCustomGameClicked;
  Event<> onDailyRewardClicked;
  Event<> onSettingsClicked;
  Event<> onQuitClicked;

  Ref<UICustomButton> challengesButton;
  Ref<UICustomButton> multiplayerButton;
  Ref<UICustomButton> customGameButton;
  Ref<UICustomButton> dailyRewardButton;
  Ref<UICustomButton> settingsButton;
  UIDynamicLabel header;

  void UpdateLocalization() override;
  bool handleEscapeButton() const override { return !animating(); }
  void OnBackClicked() override { onQuitClicked.Invoke(); }

 protected:
  void Start() override;
};

}  // namespace dd
