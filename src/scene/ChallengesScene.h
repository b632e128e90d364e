#pragma once
#include "platform/engine/Component.h"

namespace dd {

class ChallengesController;
class GameController;
class MenuAnimation;
struct LocalMatchParts;
class Transform;

// Adds the challenges to the game scene: the list and its locked-entry dialog beside the
// menus, the controller, and a booster controller on the match's game screen. The
// match pieces (driver, game, pause and result screens, scoreboard) are the ones another
// local mode built and wired: one match runs at a time, and a second person's side
// template would take the first one's screen calls over.
class ChallengesScene : public Component {
 public:
  GameController* hub = nullptr;
  const LocalMatchParts* parts = nullptr;
  MenuAnimation* menuAnimation = nullptr;
  Transform* uiRoot = nullptr;
  ChallengesController* controller = nullptr;

  // Adds the controller and this builder; both wake after the scene's build.
  // `parts` belong to a mode that builds them when it wakes, added before this.
  static ChallengesController& Build(GameController& hub, const LocalMatchParts& parts, MenuAnimation* menuAnimation,
                                     Transform& uiRoot);

 protected:
  void Awake() override;
};

}  // namespace dd
