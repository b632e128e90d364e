#pragma once
#include <array>

#include "match/Match.h"

namespace dd {

// The rules that decide what a settled turn leads to, the same for every driver: the
// shooter shoots again only for a clean knock-out, a side with no checker left loses
// the round, both cleared at once is a draw. Pure arithmetic on counts, so the shooter
// of an online match can judge and send, and the local driver judge and apply.
class TurnJudge {
 public:
  using Counts = std::array<int, Match::sides>;

  struct Outcome {
    enum class Kind { NextTurn, Won, Draw };
    Kind kind = Kind::NextTurn;
    // NextTurn: the side to move next; Won: the winner; Draw: Match::Round::draw.
    int side = 0;

    bool decidesRound() const { return kind != Kind::NextTurn; }
    bool operator==(const Outcome&) const = default;
  };

  // The turn of `shooter` settled; `lost` is what each side lost in it, `left` what
  // each side still has in play.
  static Outcome Judge(int shooter, const Counts& lost, const Counts& left);
  // A checker of `side` left outside any shot, and the side has `left` in play.
  static Outcome AfterRemoval(int side, int left, int inTurn);
  // Who begins the round after `last`: its winner, or after a draw the side that did
  // not begin the drawn one.
  static int NextRoundStarter(const Match::Round& last);
};

}  // namespace dd
