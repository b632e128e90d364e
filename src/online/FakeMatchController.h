#pragma once
#include "match/RoundDriver.h"
#include "platform/engine/Ref.h"

namespace dd {

class BoosterController;
class SimpleDiceController;
class UIOpponentPanel;
class UIWaitingScreen;

// An online match against a bot on this device alone, looking exactly like one played
// against a person: the countdown before the start, one die for who begins, the
// opponent's turn message and turn ring, a menu that never pauses and a quit that
// counts as a loss, and one decisive round (a round that clears both sides is played
// again). Nothing goes over the network: the opponent's side is simply driven by a
// bot through its Player, and the result reaches the mode's finish callback and
// observer as a real online match's would.
//
// Every wait ends: the die is given a cap (then the face that lies up counts), a shot's
// motion a cap, and a match whose turns could not run out of time is refused.
class FakeMatchController : public RoundDriver {
 public:
  Ref<UIOpponentPanel> opponentPanel;
  Ref<UIWaitingScreen> waitingScreen;
  Ref<SimpleDiceController> diceController;
  // Offered on the bot's turns while the player has boosters; optional.
  Ref<BoosterController> boosterController;
  // Seconds the die may roll before the face lying up decides.
  float rollCap = 10.0f;
  // A turn is over and its outcome about to be applied: the table rests (or the time
  // ran out). For a record of the match, before the next turn starts.
  Event<> onTurnEnded;

  FakeMatchController();

  // Prepares the match and starts the countdown; `id` is the human's side (0 or 1), as
  // the room's roles would have made it. A configuration that cannot be played (not
  // two sides, no table, no checkers, a side id other than 0 or 1, a turn time limit
  // that is not above 0) is refused with a log line and reported Aborted.
  void Init(int id, const Config& config, Ref<Playground> playground, Callback callback, Players players,
            MatchObserver* observer = nullptr);

  int id() const { return id_; }
  // The countdown and the die are behind: rounds are being played.
  bool started() const { return started_; }

  void FinishMatch(State state) override;

 protected:
  void NextTurn() override;
  void OnShot(int side, int checkerId, Vector3 shot) override;
  void OnTurnTimedOut() override;
  void OnTurnComplete() override;
  void OnCheckerLeft(Checker& checker, bool thisRound) override;
  void OnMatchDecided() override;
  void OnQuit() override;

 private:
  void EndCountdown();
  void RollDie();
  void CapRoll();
  void StartMatch(int startPlayer);
  void HideOpponentTurn();
  void ReleaseBoostersAfterRound();
  std::string Localized(const char* tag) const;

  int id_ = 0;
  bool started_ = false;
};

}  // namespace dd
