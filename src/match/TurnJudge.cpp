#include "match/TurnJudge.h"

#include <cstddef>

namespace dd {

TurnJudge::Outcome TurnJudge::Judge(int shooter, const Counts& lost, const Counts& left) {
  const int cur = Match::Opponent(Match::Opponent(shooter));  // any int reads as a side
  const int opp = Match::Opponent(cur);
  const bool curEmpty = left[static_cast<std::size_t>(cur)] <= 0;
  const bool oppEmpty = left[static_cast<std::size_t>(opp)] <= 0;
  if (curEmpty && oppEmpty) return {Outcome::Kind::Draw, Match::Round::draw};
  if (curEmpty) return {Outcome::Kind::Won, opp};
  if (oppEmpty) return {Outcome::Kind::Won, cur};
  // Another shot only for a clean knock-out: none of one's own lost, one of theirs.
  const bool again = lost[static_cast<std::size_t>(cur)] == 0 && lost[static_cast<std::size_t>(opp)] > 0;
  return {Outcome::Kind::NextTurn, again ? cur : opp};
}

TurnJudge::Outcome TurnJudge::AfterRemoval(int side, int left, int inTurn) {
  if (left <= 0) return {Outcome::Kind::Won, Match::Opponent(side)};
  return {Outcome::Kind::NextTurn, inTurn};
}

int TurnJudge::NextRoundStarter(const Match::Round& last) {
  return last.decided() && last.winner() != Match::Round::draw ? last.winner() : Match::Opponent(last.start);
}

}  // namespace dd
