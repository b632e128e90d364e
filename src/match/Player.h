#pragma once
#include <functional>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

namespace dd {

class Checker;
class MatchController;
class Playground;

// One side of a match, through which a driver talks to whatever controls the side.
// Made by the mode, shared by the mode, the driver and the side's controller.
//
// The callbacks are plain slots: the controller that takes the side over assigns them,
// replacing whatever was there. A slot that was never assigned ignores its call.
class Player {
 public:
  // The side's answer to a turn: the id of one of its checkers in play and the shot
  // vector (length 0..1 is the strength). Bound to the one turn it was handed out for;
  // returns false (and the driver logs why) when the driver did not take the shot.
  using ShotCallback = std::function<bool(int checkerId, Vector3 shot)>;

  explicit Player(int id, int skin = 0) : id(id), skin(skin) {}
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  int id;    // side id, 0 or 1
  int skin;  // skin id of this side's checkers

  std::function<void(MatchController& controller)> onMatchInit;
  std::function<void(int firstPlayer)> onRoundStart;
  std::function<void(ShotCallback shot, float timeLimit)> onTurnStart;
  std::function<void()> onTurnFinish;  // the turn was taken away: time ran out
  std::function<void()> onRoundFinish;  // another round follows
  std::function<void()> onMatchFinish;
  std::function<void()> onMatchAborted;

  // Attaches the side to a driver, then tells the side.
  void Init(MatchController& controller);
  void StartRound(int firstPlayer);
  void StartTurn(ShotCallback shot, float timeLimit);
  void FinishTurn();
  void RoundFinish();
  void MatchFinish();
  void MatchAborted();
  // Empties every slot, so that nothing of a previous controller runs for this side.
  void ClearCallbacks();

  // The attached driver; none before Init or once the driver is gone.
  MatchController* controller() const { return controller_.get(); }
  // This side's checkers in play, the opponent's, and the table, as the driver has them.
  std::vector<Ref<Checker>> checkers() const;
  std::vector<Ref<Checker>> targets() const;
  Ref<Playground> playground() const;

 private:
  Ref<MatchController> controller_;
};

}  // namespace dd
