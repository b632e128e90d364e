#pragma once
#include <string>

#include "platform/engine/Event.h"
#include "ui/UIDynamicLabel.h"
#include "ui/UIOnlineMenuScreen.h"

namespace dd {

class Text;
class UICustomButton;

// The money rooms: arrows step through the rooms, each with the bet it takes and the
// prize its winner gets; play starts a search in the room shown. It only shows them;
// the multiplayer flow keeps the chosen room.
class UIMoneyMatchScreen : public UIOnlineMenuScreen {
 public:
  Event<int> onBetSwitched;  // -1 for the left arrow, +1 for the right one
  Event<> onPlayClicked;

  Ref<UICustomButton> playButton;
  Ref<UICustomButton> leftButton;
  Ref<UICustomButton> rightButton;
  Ref<Text> betLabel;
  Ref<Text> prizeLabel;
  Ref<Text> betCaption;
  Ref<Text> prizeCaption;

  // The room's texts as the flow words them (money texts).
  void SetBetPrize(const std::string& bet, const std::string& prize);

  void UpdateLocalization() override;

 protected:
  void Start() override;
};

}  // namespace dd
