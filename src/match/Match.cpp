/*
 * Keeps the rounds as a list and counts wins from it on each request, so deciding a round again
 * needs no score corrected.
 */
#include "match/Match.h"

#include <algorithm>

namespace dd {

Match::Round& Match::StartRound(int player) {
  Round r;
  // Taken before the append, so the first round gets 0.
  r.id = static_cast<int>(rounds.size());
  r.start = player;
  r.player = player;
  rounds.push_back(r);
  return rounds.back();
}

Match::Round& Match::FinishRound(int winner) {
  if (rounds.empty()) {
    rounds.emplace_back();
  }
  Round& r = rounds.back();
  r.Decide(winner);
  return r;
}

int Match::Wins(int side) const {
  return static_cast<int>(std::count_if(rounds.begin(), rounds.end(), [side](const Round& r) {
    // Without the last test, asking for side -1 would count the drawn rounds.
    return r.decided() && r.winner() == side && side != Round::draw;
  }));
}

int Match::GetWinner() const {
  // Side 1 has to do strictly better to take it from side 0.
  return Wins(1) > Wins(0) ? 1 : 0;
}

bool Match::IsWon(int roundsToWin) const {
  int needed = std::max(1, roundsToWin);
  for (int side = 0; side < sides; ++side)
    if (Wins(side) >= needed) return true;
  return false;
}

}  // namespace dd
