/*
 * Pins down in plain numbers, with no engine, what follows a settled turn, a checker removed
 * outside a shot, and a finished round. The first two answers are an Outcome, whose second value
 * is the side that plays next for NextTurn and the winner for Won. Counts are indexed by side, so
 * lost {0, 1} means that side 1 lost one checker.
 */
#include "match/TurnJudge.h"

#include <gtest/gtest.h>

namespace dd {
namespace {

using Kind = TurnJudge::Outcome::Kind;

TEST(TurnJudge, ASettledTurnGoesOnOrDecidesTheRound) {
  struct Case {
    const char* what;
    int shooter;
    TurnJudge::Counts lost, left;
    TurnJudge::Outcome outcome;
  };
  const Case cases[] = {
      {"clean knock-out: again", 0, {0, 1}, {3, 2}, {Kind::NextTurn, 0}},
      {"clean knock-out of two, side 1", 1, {2, 0}, {1, 4}, {Kind::NextTurn, 1}},
      {"nothing knocked out", 0, {0, 0}, {3, 3}, {Kind::NextTurn, 1}},
      {"two of theirs but one of ours", 0, {1, 2}, {2, 1}, {Kind::NextTurn, 1}},
      {"only one of ours", 1, {0, 1}, {3, 2}, {Kind::NextTurn, 0}},
      {"cleared them", 0, {0, 2}, {3, 0}, {Kind::Won, 0}},
      {"cleared them, losing some of ours", 1, {3, 1}, {0, 1}, {Kind::Won, 1}},
      {"cleared ourselves", 0, {1, 0}, {0, 2}, {Kind::Won, 1}},
      {"both cleared", 1, {2, 1}, {0, 0}, {Kind::Draw, Match::Round::draw}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TurnJudge::Outcome got = TurnJudge::Judge(c.shooter, c.lost, c.left);
    EXPECT_EQ(got, c.outcome);
    // A draw ends the round as well, so NextTurn is the one kind that must not count as decided.
    EXPECT_EQ(got.decidesRound(), c.outcome.kind != Kind::NextTurn);
  }
}

TEST(TurnJudge, ASidesLastCheckerLeavingOutsideAShotGivesTheOtherTheRound) {
  // The arguments are the side that lost the checker, how many it has left and the side in turn.
  // Side 1 down to 0 gives side 0 the win, though side 1 is in turn.
  EXPECT_EQ(TurnJudge::AfterRemoval(1, 0, 1), (TurnJudge::Outcome{Kind::Won, 0}));
  EXPECT_EQ(TurnJudge::AfterRemoval(0, 0, 1), (TurnJudge::Outcome{Kind::Won, 1}));
  // With checkers left the turn in progress goes on.
  EXPECT_EQ(TurnJudge::AfterRemoval(0, 2, 1), (TurnJudge::Outcome{Kind::NextTurn, 1}));
}

TEST(TurnJudge, TheWinnerBeginsTheNextRoundAndAfterADrawTheOtherStarter) {
  struct Case {
    int start, winner, next;
  };
  const Case cases[] = {{0, 1, 1}, {1, 1, 1}, {1, 0, 0}, {0, Match::Round::draw, 1}, {1, Match::Round::draw, 0}};
  for (const Case& c : cases) {
    Match m;
    m.StartRound(c.start);
    m.FinishRound(c.winner);
    EXPECT_EQ(TurnJudge::NextRoundStarter(*m.round()), c.next) << c.start << " " << c.winner;
  }
}

}  // namespace
}  // namespace dd
