#pragma once
#include "match/Match.h"

namespace dd {

class Checker;
class Player;

// A mode following a running match (challenges, the multiplayer flow). The driver
// forwards to it after it has told the sides.
class MatchObserver {
 public:
  virtual ~MatchObserver() = default;

  virtual void StartTurn(Player& player) = 0;
  // A side's shot was struck with `checker`.
  virtual void FinishTurn(Checker& checker) = 0;
  // A round was decided and another follows.
  virtual void RoundComplete(const Match::Round& round) = 0;
  virtual void MatchComplete(const Match& match) = 0;
  virtual void MatchAbort(const Match& match) = 0;
};

}  // namespace dd
