#pragma once
#include <array>
#include <memory>
#include <vector>

#include "match/MatchController.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace dd {

class Checker;
class DiceController;
class PlaygroundSyncElement;
class SoundManager;
class Timer;
struct Template;

// The driver of a match played on one device (challenges, custom games, the bot
// matches): lays out every round, gives the sides their turns under the time limit,
// strikes the checker a side names, waits for the table to come to rest, sweeps out
// what left it, and decides turns, rounds and the match. The pause menu's screen is
// not part of it: the screen shows itself on onPauseMenu and answers with
// OnPauseCommand.
class SingleMatchController : public MatchController {
 public:
  // The pause menu's answers, numbered as the pause screen numbers them.
  enum class PauseCommand { Resume = 0, Restart = 1, Quit = 2 };
  using Players = std::vector<std::shared_ptr<Player>>;

  Ref<DiceController> diceController;  // decides the first side when the mode does not
  Ref<Timer> timer;                    // the turn time limit
  float updateDelay = 1.0f;  // seconds between motion samples after a shot
  float roundDelay = 3.0f;   // seconds between a decided round and what follows

  // The pause menu was opened (the game is paused); the argument is whether it may
  // offer restart. The pause screen answers with OnPauseCommand.
  Event<bool> onPauseMenu;
  // The pause menu closed with Resume: the game screen shows again as it was, its
  // message line and turn timer included.
  Event<> onResumed;

  SingleMatchController();

  // Prepares and starts a match between the two sides of `players` (index = side id).
  // With startPlayer below 0 the dice decide who begins. A configuration the driver
  // cannot play (not two sides, no table, no checker template) is refused with a log
  // line and reported to `callback` as Aborted.
  void Init(const Config& config, Ref<Playground> playground, Callback callback, Players players,
            MatchObserver* observer = nullptr, int startPlayer = -1, bool restartable = false);

  // The side the dice give the first turn: the first index holding the largest
  // result; fewer than two results give side 0.
  static int FirstSide(const std::vector<int>& results);

  int rounds() const { return config_.rounds; }
  const Config& config() const { return config_; }
  Checkers GetCheckers(int id) const override;
  Checkers GetOpponentCheckers(int id) const override;
  // Side `player`'s checker numbered `id` still counted in play, or none.
  Checker* GetChecker(int player, int id) const;
  // Stops the match's activity, empties the table and reports `state` to the mode.
  void FinishMatch(State state) override;

  // The game screen's menu button: pauses and asks for the pause menu.
  void OnMenuClicked();
  // The pause menu's answer: unpauses, then resumes, restarts or quits. Restart is
  // refused (the game resumes) when the match was not started as restartable.
  void OnPauseCommand(PauseCommand command);
  // The pause menu's sound choice: 0 everything off, 1 effects only, 2 effects and music.
  void OnPauseSound(int option);

  bool inAction() const { return inAction_; }
  bool roundCompleted() const { return completed_; }
  bool finished() const { return finished_; }
  bool paused() const { return paused_; }
  bool restartable() const { return restartable_; }
  // A side has won the match: the result stands, the menu is gone until the next match.
  bool decided() const;

 protected:
  void Update() override;
  void OnShot(int side, int checkerId, Vector3 shot) override;
  bool IsCheckerInPlay(int side, int checkerId) const override;

 private:
  struct SyncElement {
    Ref<Component> owner;
    PlaygroundSyncElement* element = nullptr;
  };

  // Tells the sides of a match still running that it is over, before a new one takes
  // the driver: sides not in `next` are aborted, one that plays on loses its open turn.
  void EndRunningMatch(const Players& next);
  void SetMenuShown(bool shown);
  void StartMatch(int startPlayer);
  void StartRound(int firstPlayer);
  bool LayOutSide(int side, int firstPlayer, const Template& item);
  void NextTurn();
  void OnTimeout(int serial);
  void OnTurnComplete();
  void OnCheckerRemoved(Checker& checker, int serial);
  // Records the round's result and schedules the next round or the match's end.
  void DecideRound(int winner);
  void NextRound();
  void CompleteMatch();
  void Abort(State state);
  void CleanTable();
  bool AnyMoving() const;
  void Refuse(const std::string& why, bool sidesKnow = false);

  Config config_;
  Players players_;
  std::vector<Ref<Checker>> elements_;        // every checker of the round, both sides
  std::array<Checkers, Match::sides> checkers_;  // each side's checkers counted in play
  std::vector<SyncElement> playgroundElements_;
  Ref<SoundManager> soundManager_;
  bool inAction_ = false;
  float actionTimer_ = 0.0f;
  bool finished_ = true;
  bool restartable_ = false;
  bool completed_ = false;
  bool paused_ = false;
  // Bumped by every Init and round: a die result, a time-out or a removal report of an
  // earlier match or round reads as stale.
  int matchSerial_ = 0;
  int roundSerial_ = 0;
  int turnSerial_ = 0;
};

}  // namespace dd
