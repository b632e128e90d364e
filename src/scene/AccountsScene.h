#pragma once
#include <iosfwd>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace dd {

class Engine;
class GameController;
class ServiceKeys;
class UIProcessingScreen;
class UIProfileScreen;

// Accounts, links and sharing in the game scene: the account controllers with the
// game's service keys, the linker of
// the player's profile, the link manager, and on the UI root the account question, the
// share offer, the message and processing screens, and the log-in and log-out views in
// the profile screen's linking slot (in a build without the profile, on an account
// screen of their own behind the player panel's avatar).
class AccountsScene : public Component {
 public:
  GameController* hub = nullptr;

  // Before the hub starts; the UI is built when the component wakes on `uiRoot`.
  static void Build(Engine& engine, GameController& hub, GameObject& uiRoot, const ServiceKeys& keys,
                    std::ostream* jsonLines);

 protected:
  void Awake() override;
  // The profile's screen exists once every component woke: the views go into its slot.
  void Start() override;

 private:
  void LinkIntoProfile(UIProfileScreen& screen);

  Ref<UIProcessingScreen> processing_;
};

}  // namespace dd
