#pragma once
#include <memory>
#include <string>
#include <vector>

#include "audio_text/SoundManager.h"
#include "match/MatchController.h"
#include "match/RestWatch.h"
#include "match/RoundTable.h"
#include "match/TurnJudge.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace dd {

class Checker;
class PlaygroundElement;
class Timer;

// The round and turn cycle every match driver shares: the round laid out on a
// RoundTable, a turn armed under the time limit, the named checker struck with the
// configured force, the rest waited for with a RestWatch, the turn judged by the
// TurnJudge, rounds and the match decided, the next round or the match's end after the
// round delay, the in-match menu. The local driver uses all of it as it stands; a
// networked driver judges on the shooter, sends what it judged, and applies what it
// receives with the same steps on both devices.
//
// What a driver chooses: its Choices (whether the menu pauses, the round wins that
// decide, how the layout's elements run, what the rest test counts), when the menu
// button shows and hides (SetMenuShown), who throws which dice and how the first side
// is decided, what a turn shows (NextTurn), and the hooks below.
//
// Every delayed step re-checks that its match still runs; Release cancels the pending
// next round and turn outcome, FinishMatch everything, and a match is finished once.
class RoundDriver : public MatchController {
 public:
  // The in-match menu's answers, numbered as the pause screen numbers them.
  enum class PauseCommand { Resume = 0, Restart = 1, Quit = 2 };
  using Players = std::vector<std::shared_ptr<Player>>;

  struct Choices {
    // The menu pauses the game. Online matches never pause: the other device plays on.
    bool pauses = true;
    // Round wins that decide the match; 0 or less: the configuration's. Online matches
    // are one decisive round (a drawn round is replayed).
    int roundsToWin = 0;
    RoundTable::Elements elements = RoundTable::Elements::Run;
    RoundTable::Counting counting = RoundTable::Counting::InPlay;
  };

  Ref<Timer> timer;          // the turn time limit
  float updateDelay = 1.0f;  // seconds between motion samples after a shot
  float roundDelay = 1.0f;   // seconds between a decided round and what follows
  // Seconds a shot's motion may run before every piece is put to rest and the turn
  // judged; 0: no cap.
  float shotCap = 0.0f;

  // The menu was opened; the argument is whether it may offer restart. The screen
  // answers with OnPauseCommand.
  Event<bool> onPauseMenu;
  // The menu closed with Resume: the game screen shows again as it was, its message
  // line and turn timer included.
  Event<> onResumed;
  // The menu was closed by the driver, without an answer, because the match was decided
  // or ended while it was open: the screen hides it, and a late answer is ignored.
  Event<> onMenuClosed;

  int rounds() const { return config_.rounds; }
  const Config& config() const { return config_; }
  const Choices& choices() const { return choices_; }
  Checkers GetCheckers(int id) const override;
  Checkers GetOpponentCheckers(int id) const override;
  // Side `player`'s checker numbered `id` still counted in play, or none.
  Checker* GetChecker(int player, int id) const;
  const RoundTable& table() const { return table_; }

  // Stops the match's activity, empties the table and reports `state` to the mode;
  // once per match, later calls are refused with a log line.
  void FinishMatch(State state) override;
  // Stops taking part without reporting yet: no timer, no turn, no shot awaited, the
  // menu gone, and the pending next round and turn outcome cancelled. A decided match
  // still reports after its round delay.
  virtual void Release();

  // The game screen's menu button: opens the menu (pausing, when the driver pauses).
  void OnMenuClicked();
  // The menu's answer: resumes, restarts or quits. Restart is refused (the game
  // resumes) when the match was not started as restartable, and every answer but
  // Resume once the match is decided.
  void OnPauseCommand(PauseCommand command);
  // The menu's sound choice: 0 everything off, 1 effects only, 2 effects and music.
  void OnPauseSound(int option);

  bool inAction() const { return rest_.inAction(); }
  bool roundCompleted() const { return completed_; }
  bool finished() const { return finished_; }
  bool paused() const { return menuOpen_; }
  bool restartable() const { return restartable_; }
  // A side has won the match: the result stands, the menu is gone until the next match.
  bool decided() const;
  // This turn's outcome has been decided (or sent); nothing more is decided for it.
  bool turnDecided() const { return turnDecided_; }

 protected:
  RoundDriver(std::string name, Choices choices);

  // The common start of a driver's Init: ends a match still running on this driver
  // (its sides first), keeps the configuration and the sides, opens a fresh record.
  void BeginMatch(const Config& config, Ref<Playground> playground, Callback callback, Players players,
                  MatchObserver* observer, bool restartable);
  // Refuses what cannot be played (not two sides, no table, no checkers) and otherwise
  // attaches the sides: false when refused.
  bool AcceptMatch();
  // Lays out the round, opens it in the record, and hands over to NextTurn.
  void StartRound(int firstPlayer);
  // The turn of the record's round player: what it shows and who is armed.
  virtual void NextTurn() = 0;
  // A new turn: its decision is open again, time-outs of earlier turns go stale.
  void NewTurn();
  // Arms `side`'s turn: the time limit, the shot callback, the observer told.
  void ArmTurn(int side);
  // The armed turn ran out of time. Here: the side is told and the turn passes.
  virtual void OnTurnTimedOut();
  // Strikes side `side`'s checker with the configured force and starts waiting for
  // rest; `beforeHit` runs just before the strike (a recorder starts there). None when
  // the side has no such checker.
  Checker* Strike(int side, int checkerId, Vector3 shot, const std::function<void(Checker&)>& beforeHit = {});
  // Samples the rest; a settled or capped shot goes to OnRested.
  void SampleRest(float dt);
  // The struck table came to rest. Here: the turn's outcome at once.
  virtual void OnRested();
  // The turn's outcome. Here: judged and applied at once, then onTurnCompleted.
  virtual void OnTurnComplete();
  // Sweeps the table and judges the turn of the record's round player.
  TurnJudge::Outcome JudgeTurn();
  // Takes the turn's one decision: true the first time in a turn.
  bool ClaimDecision();
  // Applies a decided outcome: the next turn, or the round decided.
  void Apply(const TurnJudge::Outcome& outcome);
  // Records the round's result and schedules the next round or the match's end.
  void DecideRound(int winner);
  // The match was just decided, before the sides and the observer hear it. Here: the
  // menu button goes, so no quit or restart turns the result into an abandoned match.
  virtual void OnMatchDecided();
  // A checker of this driver's rounds left the table (`thisRound` false: of an earlier
  // round). Here: one leaving outside a shot is dropped, and its side's last decides
  // the round for the other; onCheckerRemoved is raised in every case.
  virtual void OnCheckerLeft(Checker& checker, bool thisRound);
  // Each layout element of a round after its Init, and the round after its layout.
  virtual void OnLayoutElement(PlaygroundElement&) {}
  virtual void OnRoundLaidOut() {}
  // The menu's Quit. Here: the sides and the observer hear of it, Aborted.
  virtual void OnQuit();
  void Abort(State state);
  void Refuse(const std::string& why, bool sidesKnow = false);
  void SetMenuShown(bool shown);
  void PlaySound(SoundManager::Sound sound);

  void Update() override;
  void OnShot(int side, int checkerId, Vector3 shot) override;
  bool IsCheckerInPlay(int side, int checkerId) const override;

  int matchSerial() const { return matchSerial_; }
  const Players& players() const { return players_; }
  RoundTable& pieces() { return table_; }
  void CleanTable() { table_.Clean(); }

 private:
  // Tells the sides of a match still running that it is over, before a new one takes
  // the driver: sides not in `next` are aborted, one that plays on loses its open turn.
  void EndRunningMatch(const Players& next);
  void OnTimeout(int serial);
  void CloseMenu();
  void NextRound();
  void CompleteMatch();
  void LogLine(const std::string& line, bool error) const;

  std::string name_;
  Choices choices_;
  Config config_;
  Players players_;
  RoundTable table_;
  RestWatch rest_;
  Ref<SoundManager> soundManager_;
  bool finished_ = true;
  bool restartable_ = false;
  bool completed_ = false;
  bool menuOpen_ = false;
  bool turnDecided_ = false;
  // Bumped by every Init, round and turn: a die result, a time-out or a removal report
  // of an earlier match, round or turn reads as stale.
  int matchSerial_ = 0;
  int roundSerial_ = 0;
  int turnSerial_ = 0;
};

}  // namespace dd
