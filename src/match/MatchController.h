#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "match/Match.h"
#include "match/MatchObserver.h"
#include "match/Player.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"
#include "shell/GameSettings.h"

namespace dd {

class Checker;
class Playground;
class UIGameScreen;

// The base of every match driver (local, networked, fake online, test). It keeps the
// table, the mode's end callback and observer, owns the current Match record, and is
// the one gate through which a side's shot reaches a driver: each turn's shot callback
// is bound to that turn and accepted at most once.
//
// A driver: calls Init and NewMatch from its own initialisation; hands each side in
// turn the callback of OpenTurn; strikes in OnShot and answers IsCheckerInPlay and
// GetCheckers from its checker lists; calls CloseTurn on a time-out and whenever a
// round is decided while a turn is open (a checker leaving outside a shot), so the
// side cannot shoot into the round delay; decides the match with Match::IsWon.
class MatchController : public Component {
 public:
  // How a driver reports the end of a match to the mode.
  enum class State { Aborted = 0, Completed = 1, Restarted = 2 };
  // "completed", "restarted" or "aborted", as machine-readable lines name the end.
  static const char* StateName(State state);

  // What a mode asks of a match.
  class Config {
   public:
    GameSettings::Force force;  // turns a shot vector's length into a force factor
    int type = 0;               // table layout scheme of every round (the level online)
    int checkers = 0;           // checkers per side at the start of each round
    int rounds = 1;             // round wins that decide the match
    float timeLimit = 0.0f;     // seconds a side has for one turn
    float startDelay = 0.0f;    // seconds before the first turn (networked drivers)
  };

  using Checkers = std::vector<Ref<Checker>>;
  using Callback = std::function<void(State state, const Match& match)>;

  Event<Checker&> onCheckerRemoved;  // every checker the driver takes off the table
  Event<> onTurnCompleted;           // a turn settled and the driver decided what follows
  // Every shot the gate let through, as it was struck: (side, checker id, shot with its
  // strength cut to 1).
  Event<int, int, Vector3> onShotTaken;
  Ref<UIGameScreen> gameScreen;  // the in-match screen, wired by the scene

  // The current match; none before a driver starts one.
  Match* match() const { return match_.get(); }
  Ref<Playground> playground() const { return playground_; }
  // The mode following the match; none when there is none or it has been destroyed.
  MatchObserver* observer() const;

  // Keeps the table, the end callback and the observer. Every driver's own Init (with
  // the configuration and the sides) calls this first. Any turn of an earlier match is
  // closed, so its shot callback goes stale.
  virtual void Init(Ref<Playground> playground, Callback callback, MatchObserver* observer = nullptr);
  // Reports (state, match) to the mode, once per Init. Drivers stop their own activity
  // first, then call this.
  virtual void FinishMatch(State state);
  // Side `id`'s checkers in play, and its opponent's; none in the base.
  virtual Checkers GetCheckers(int id) const;
  virtual Checkers GetOpponentCheckers(int id) const;

  bool turnOpen() const { return turnSide_ >= 0; }
  // The side whose turn is open, or -1.
  int turnSide() const { return turnSide_; }
  bool matchFinished() const { return finished_; }

 protected:
  // Replaces the match record with a fresh one and returns it.
  Match& NewMatch();

  // Opens a turn for `side` and returns the shot callback to hand to that side. The
  // callback is accepted once, for a finite shot with a checker the side has in play
  // (IsCheckerInPlay); strengths above 1 are cut to 1. Opening a turn closes the one
  // before, so a callback kept from an earlier turn is ignored with a log line.
  Player::ShotCallback OpenTurn(int side);
  // Ends the open turn without a shot (time-out, round or match decided, abandon).
  void CloseTurn();
  // An accepted shot; its turn is already closed.
  virtual void OnShot(int side, int checkerId, Vector3 shot) = 0;
  // Whether side `side` has the checker numbered `checkerId` in play. The base has no
  // checkers; drivers answer from their own lists.
  virtual bool IsCheckerInPlay(int side, int checkerId) const;

  // Forwarders to the observer, when there is one.
  void StartTurn(Player& player);
  void FinishTurn(Checker& checker);
  void RoundComplete(const Match::Round& round);
  void MatchComplete(const Match& match);
  void MatchAbort(const Match& match);
  void TurnCompleted() { onTurnCompleted.Invoke(); }
  void CheckerRemoved(Checker& checker) { onCheckerRemoved.Invoke(checker); }

 private:
  bool TakeShot(int serial, int side, int checkerId, Vector3 shot);
  void IgnoreShot(int side, const std::string& why) const;

  std::shared_ptr<Match> match_;
  Ref<Playground> playground_;
  Callback callback_;
  MatchObserver* observer_ = nullptr;
  std::weak_ptr<LifeState> observerLife_;  // set when the observer is an engine object
  bool observerTracked_ = false;
  bool finished_ = false;
  int turnSerial_ = 0;  // never reused, so callbacks of earlier turns and matches stay stale
  int turnSide_ = -1;
};

}  // namespace dd
