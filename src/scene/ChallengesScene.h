#pragma once
#include "platform/engine/Component.h"

namespace dd {

class BotMatchMode;
class ChallengesController;
class GameController;
class Transform;

// Adds the challenges to the game scene: the list and its locked-entry dialog beside the
// menus, the controller, and a booster controller on the match's game screen. The
// match pieces (driver, game, pause and result screens, scoreboard) are the ones the
// local match already built; one match runs at a time, so the modes share them.
class ChallengesScene : public Component {
 public:
  GameController* hub = nullptr;
  const BotMatchMode* match = nullptr;
  Transform* uiRoot = nullptr;
  ChallengesController* controller = nullptr;

  // Adds the controller and this builder; both wake after the scene's build.
  static ChallengesController& Build(GameController& hub, const BotMatchMode& match, Transform& uiRoot);

 protected:
  void Awake() override;
};

}  // namespace dd
