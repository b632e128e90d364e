#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "scene/OnlineMatchParts.h"

namespace dd {

class BoosterController;
class BotController;
class ElementsController;
class FakeMatchController;
class GameController;
class ManualController;
class MenuAnimation;
class Player;
class UIGameScreen;
class UIOpponentPanel;
class UIPauseScreen;
class UIResultScreen;
class UIWaitingScreen;
struct TableRig;

// `discduel --play fake`: a person against a bot presented as an online opponent, the
// way the multiplayer flow will start one when a search runs out, until that flow
// exists. The person's side is drawn as a room's roles would be; the opponent shows a
// made-up rank; the player's boosters are offered on the opponent's turns.
class FakeMatchMode : public Component {
 public:
  int layout = 0;
  GameController* hub = nullptr;
  MenuAnimation* menuAnimation = nullptr;
  ElementsController* router = nullptr;

  // Adds the mode to the game scene; the driver is made when it wakes, on the screens
  // `screens` lends (the flow's) or, with none, on screens of its own.
  static void Build(Engine& engine, GameController& hub, const TableRig& table, int layout,
                    OnlineMatchParts::Lender screens = {});

  FakeMatchMode();
  void StartMatch();

  FakeMatchController* driver() const { return driver_.get(); }
  UIOpponentPanel* opponentPanel() const { return parts_.opponentPanel.get(); }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void BuildScreens();
  void OnMatchComplete(int state, int winner);
  void OnBoosterUsed(int kind);
  void ClearSides();

  OnlineMatchParts parts_;
  OnlineMatchParts::Lender lender_;  // the flow's screens; none: its own
  Ref<FakeMatchController> driver_;
  Ref<BoosterController> boosters_;
  std::vector<std::shared_ptr<Player>> players_;
  Ref<ManualController> human_;
  Ref<BotController> bot_;
  int id_ = 0;
};

}  // namespace dd
