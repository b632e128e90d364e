#pragma once
#include <iosfwd>

#include "platform/engine/Component.h"

namespace dd {

class Engine;
class GameController;

// Accounts, links and sharing in the game scene: the account controllers with the keys
// of assets/services.json (the user's file in the data folder over it), the linker of
// the player's profile, the link manager, and on the UI root the account question, the
// share offer, the message and processing screens and, while the game has no profile
// screen, the account screen behind the player panel's avatar.
class AccountsScene : public Component {
 public:
  GameController* hub = nullptr;

  // Before the hub starts; the UI is built when the component wakes on `uiRoot`.
  static void Build(Engine& engine, GameController& hub, GameObject& uiRoot, std::ostream* jsonLines);

 protected:
  void Awake() override;
};

}  // namespace dd
