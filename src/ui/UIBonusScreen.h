#pragma once
#include <optional>
#include <string>

#include "platform/engine/Event.h"
#include "ui/UIDynamicLabel.h"
#include "ui/UIOnlineMenuScreen.h"
#include "ui/UIView.h"

namespace dd {

class Text;
class UICustomButton;

// The bonus match: what it offers, and either the play button (after a video) or the
// time until the next one. It only shows them; the multiplayer flow keeps the date.
class UIBonusScreen : public UIOnlineMenuScreen {
 public:
  // What a won bonus match pays: the money and stars come from the designer's rewards.
  class UIRewardView : public UIView {
   public:
    Ref<Text> header;
    Ref<Text> money;
    Ref<Text> stars;
  };

  Event<> onPlayClicked;

  Ref<UICustomButton> playButton;
  Ref<Text> message;
  UIRewardView rewardView;
  UIDynamicLabel timeLabel;

  void SetRewards(const std::string& money, const std::string& stars);
  // Unlocked: the play button, no time. Locked: no play button, the time `text` says.
  void Show(bool unlocked, const std::optional<std::string>& text = std::nullopt);
  using UIOnlineMenuScreen::Show;

  void UpdateLocalization() override;

 protected:
  void Start() override;
};

}  // namespace dd
