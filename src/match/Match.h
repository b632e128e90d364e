#pragma once
#include <vector>

namespace dd {

// The record of one match between sides 0 and 1: its rounds in order, the last one
// being the round in play. Created by a driver when it starts a match; modes and
// observers read it.
class Match {
 public:
  // Every per-side array of the drivers is indexed by side id, 0 or 1.
  static constexpr int sides = 2;
  // The side that is not `side`.
  static int Opponent(int side) { return ((side + 1) % sides + sides) % sides; }

  class Round {
   public:
    // Winner of a round that ended with both sides cleared at once.
    static constexpr int draw = -1;

    int id = 0;        // rounds before this one
    int start = 0;     // side that took the round's first turn
    int player = 0;    // side whose turn it is
    int checkers = 0;  // checkers the winner still had in play when the round was decided

    // The winning side, draw, or 0 while undecided: read decided() before trusting it.
    int winner() const { return winner_; }
    bool decided() const { return decided_; }
    // Deciding again replaces the winner (an abandoned match overrides a finished round).
    void Decide(int winner) {
      winner_ = winner;
      decided_ = true;
    }

   private:
    int winner_ = 0;
    bool decided_ = false;
  };

  std::vector<Round> rounds;
  // Set by the driver once a side has the round wins the configuration asks for.
  bool completed = false;

  // The current round; none before the first round starts. Invalidated by StartRound.
  Round* round() { return rounds.empty() ? nullptr : &rounds.back(); }
  const Round* round() const { return rounds.empty() ? nullptr : &rounds.back(); }

  // Appends an undecided round started and moved first by `player`.
  Round& StartRound(int player);
  // Decides the current round; with no round yet, appends one so that a match
  // abandoned before its first round still names a winner.
  Round& FinishRound(int winner);

  // Decided rounds won by `side`; undecided and drawn rounds count for nobody.
  int Wins(int side) const;
  // The side with more wins; equal counts (and no rounds) give side 0.
  int GetWinner() const;
  // True once a side has `roundsToWin` wins. A figure below 1 reads as 1, so a bad
  // configuration still lets the first decided win end the match.
  bool IsWon(int roundsToWin) const;
};

}  // namespace dd
