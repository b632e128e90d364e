#pragma once
#include "platform/engine/Component.h"

namespace dd {

class DailyRewardController;
class GameController;
class Transform;

// Adds the daily rewards to the game scene: the rewards screen, the prize wheel with
// the designer's turning (assets/dailyrewards.json) and its ticking, the extra-spin
// question and the waiting screen beside the menus, and the controller.
class DailyRewardScene : public Component {
 public:
  GameController* hub = nullptr;
  Transform* uiRoot = nullptr;
  DailyRewardController* controller = nullptr;

  // Adds the controller and this builder; both wake after the scene's build, the menu
  // screens (the player panel the pieces fly to) before them.
  static DailyRewardController& Build(GameController& hub, Transform& uiRoot);

 protected:
  void Awake() override;
};

}  // namespace dd
