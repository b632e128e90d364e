#pragma once
#include "platform/engine/Event.h"
#include "ui/UICanvasController.h"
#include "ui/UIDynamicLabel.h"

namespace dd {

class UICustomButton;
class UIRewardButton;

// The daily rewards: the way to the prize wheel and the rewarded video, whose button
// shows either its prize or the time until an offer comes back.
class UIDailyRewardScreen : public UICanvasController {
 public:
  Event<> onBackClicked;
  Event<> onDailySpinClicked;
  Event<> onRewardedVideoClicked;

  UIDynamicLabel header;
  Ref<UICustomButton> backButton;
  Ref<UICustomButton> dailySpinButton;
  Ref<UIRewardButton> rewardedVideoButton;

  void UpdateLocalization() override;
  bool handleEscapeButton() const override { return !animating(); }
  void OnBackClicked() override { onBackClicked.Invoke(); }

 protected:
  void Start() override;
};

}  // namespace dd
