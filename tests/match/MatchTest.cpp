#include "match/Match.h"

#include <gtest/gtest.h>

#include <vector>

namespace dd {
namespace {

// Builds a match from round outcomes: a side id or Round::draw decides a round,
// `open` leaves it undecided.
constexpr int open = -99;
Match Played(const std::vector<int>& outcomes) {
  Match m;
  for (int w : outcomes) {
    m.StartRound(0);
    if (w != open) m.FinishRound(w);
  }
  return m;
}

TEST(Match, WinnerAndScoreCountDecidedRoundsOnly) {
  struct Case {
    std::vector<int> outcomes;
    int wins0, wins1, winner;
  };
  const Case cases[] = {
      {{}, 0, 0, 0},
      {{Match::Round::draw, Match::Round::draw}, 0, 0, 0},
      {{0, 1, 0, 1}, 2, 2, 0},
      {{0, 1, 1}, 1, 2, 1},
      {{1, Match::Round::draw}, 0, 1, 1},
      // An undecided round reads winner 0 but is nobody's win.
      {{open}, 0, 0, 0},
      {{1, open}, 0, 1, 1},
      {{1, 0, open}, 1, 1, 0},
  };
  for (const Case& c : cases) {
    Match m = Played(c.outcomes);
    SCOPED_TRACE(testing::PrintToString(c.outcomes));
    EXPECT_EQ(m.Wins(0), c.wins0);
    EXPECT_EQ(m.Wins(1), c.wins1);
    EXPECT_EQ(m.GetWinner(), c.winner);
  }
}

TEST(Match, FirstSideToTheConfiguredWinsDecides) {
  Match m = Played({1, Match::Round::draw, 0, open});
  EXPECT_TRUE(m.IsWon(1));
  EXPECT_FALSE(m.IsWon(2));
  m.round()->Decide(1);
  EXPECT_TRUE(m.IsWon(2));
  EXPECT_FALSE(m.IsWon(3));
  // A configuration asking for no wins must still end on the first win, never run on.
  EXPECT_TRUE(m.IsWon(0));
  EXPECT_TRUE(m.IsWon(-3));
  EXPECT_FALSE(Played({open, Match::Round::draw}).IsWon(0));
}

TEST(Match, RoundBookkeeping) {
  Match m;
  EXPECT_EQ(m.round(), nullptr);
  m.StartRound(1);
  m.round()->player = 0;  // turns pass
  m.FinishRound(0).checkers = 3;
  Match::Round& second = m.StartRound(1);
  EXPECT_EQ(second.id, 1);
  EXPECT_EQ(second.start, 1);
  EXPECT_EQ(second.player, 1);
  EXPECT_EQ(second.winner(), 0);
  EXPECT_FALSE(second.decided());
  EXPECT_EQ(second.checkers, 0);
  EXPECT_EQ(m.round(), &m.rounds.back());

  const Match::Round& first = m.rounds.front();
  EXPECT_EQ(first.id, 0);
  EXPECT_EQ(first.start, 1);
  EXPECT_EQ(first.player, 0);
  EXPECT_TRUE(first.decided());
  EXPECT_EQ(first.winner(), 0);
  EXPECT_EQ(first.checkers, 3);
}

TEST(Match, FinishingWithoutARoundCreatesOneAndDecidingAgainReplaces) {
  Match m;
  m.FinishRound(1);
  ASSERT_EQ(m.rounds.size(), 1u);
  EXPECT_EQ(m.round()->id, 0);
  EXPECT_EQ(m.round()->winner(), 1);
  EXPECT_TRUE(m.round()->decided());
  EXPECT_EQ(m.GetWinner(), 1);

  // An abandoned match overrides the winner of the round in play.
  m.FinishRound(0);
  EXPECT_EQ(m.rounds.size(), 1u);
  EXPECT_EQ(m.GetWinner(), 0);
  EXPECT_EQ(m.Wins(1), 0);
}

TEST(Match, OpponentIsTheOtherSide) {
  EXPECT_EQ(Match::Opponent(0), 1);
  EXPECT_EQ(Match::Opponent(1), 0);
  EXPECT_EQ(Match::Opponent(-1), 0);
}

}  // namespace
}  // namespace dd
