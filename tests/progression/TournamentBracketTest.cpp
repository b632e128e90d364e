/*
 * Plays knockout brackets through TournamentBracket and checks the stages, player and date left in
 * a GameData::Tournament. Tests report wins and losses with GenerateNextStage and then read the
 * record they lent to the bracket. A win adds one stage, while a loss decides the rest at once.
 * GetStage numbers the match to play, but it also empties a decided or malformed record, so such a
 * record is examined before that call.
 */
#include "progression/TournamentBracket.h"

#include <gtest/gtest.h>

#include "platform/engine/Random.h"

namespace dd {
namespace {

using Stage = GameData::Tournament::Stage;

// Every stage after the first holds one of each pair of the stage before it.
void ExpectPairsHalve(const GameData::Tournament& t) {
  for (size_t i = 1; i < t.stages.size(); ++i) {
    const auto& before = t.stages[i - 1].participants;
    const auto& now = t.stages[i].participants;
    // The fatal check comes first because it keeps 2 * k + 1 inside the earlier stage. Slot 1 of
    // four, for instance, is compared with slots 2 and 3 of eight.
    ASSERT_EQ(now.size() * 2, before.size()) << "stage " << i;
    for (size_t k = 0; k < now.size(); ++k) {
      EXPECT_TRUE(now[k] == before[2 * k] || now[k] == before[2 * k + 1]) << "stage " << i << " pair " << k;
    }
  }
}

// The bracket works on the record it is given, so the record is declared, and therefore built,
// before it. The fixed seed makes the draws repeatable.
struct Fixture {
  GameData::Tournament record;
  Random random{7};
  TournamentBracket bracket{record, 8};
};

TEST(TournamentBracket, AnEntryMatchLostDecidesTheWholeBracketWithoutThePlayer) {
  Fixture f;
  EXPECT_EQ(f.bracket.GetStage(), 0);
  EXPECT_TRUE(f.bracket.GenerateNextStage(false, f.random, "now"));
  // Entrants are numbered 0 to 7, so 8 is a player who did not get into the bracket.
  EXPECT_EQ(f.record.player, 8);
  ASSERT_EQ(f.record.stages.size(), 4u);  // 8, 4, 2, 1
  ExpectPairsHalve(f.record);
  for (size_t i = 1; i < f.record.stages.size(); ++i) EXPECT_FALSE(f.record.stages[i].Contains(8));
  EXPECT_TRUE(f.record.completed());
  EXPECT_EQ(f.record.date, "now");
}

TEST(TournamentBracket, WinningEveryMatchTakesFourMatchesAndOnlyTheFinalAnswersTrue) {
  Fixture f;
  std::vector<bool> answers;
  // The entry match comes first, then 8 to 4, 4 to 2 and 2 to 1, so GetStage answers 0 to 3.
  for (int match = 0; match < 4; ++match) {
    const int32_t stage = f.bracket.GetStage();
    EXPECT_EQ(stage, match);
    ASSERT_TRUE(f.bracket.Accepts(stage));
    answers.push_back(f.bracket.GenerateNextStage(true, f.random, "won"));
    for (const Stage& s : f.record.stages) EXPECT_TRUE(s.Contains(f.record.player));
  }
  EXPECT_EQ(answers, (std::vector<bool>{false, false, false, true}));
  EXPECT_LT(f.record.player, 8);
  EXPECT_EQ(f.record.stages.back().participants, std::vector<int32_t>{f.record.player});
  EXPECT_EQ(f.record.date, "won");
  ExpectPairsHalve(f.record);
}

TEST(TournamentBracket, ASemiFinalLossPutsTheOpponentInThePlayersPlaceAndDecidesTheRest) {
  Fixture f;
  f.bracket.GenerateNextStage(true, f.random, "x");  // entry
  f.bracket.GenerateNextStage(true, f.random, "x");  // quarter-final: 4 left
  ASSERT_EQ(f.record.stages.size(), 2u);
  const auto& four = f.record.stages[1].participants;
  size_t at = 0;
  while (four[at] != f.record.player) ++at;
  // Neighbours form a pair, and flipping the lowest bit finds the other one: 2 gives 3 and 3 gives
  // 2. The value is copied now because the next result adds stages, which can move the storage
  // that four refers to.
  const int32_t opponent = four[at ^ 1];
  EXPECT_TRUE(f.bracket.GenerateNextStage(false, f.random, "lost"));
  ASSERT_EQ(f.record.stages.size(), 4u);
  EXPECT_EQ(f.record.stages[2].participants[at / 2], opponent);
  EXPECT_FALSE(f.record.stages[2].Contains(f.record.player));
  EXPECT_TRUE(f.record.completed());
  EXPECT_EQ(f.record.date, "lost");
}

TEST(TournamentBracket, TwoEntrantsMakeTheMatchAfterTheEntryTheFinal) {
  GameData::Tournament record;
  Random random{3};
  TournamentBracket bracket(record, 2);
  EXPECT_FALSE(bracket.GenerateNextStage(true, random, "d"));
  EXPECT_TRUE(bracket.GenerateNextStage(true, random, "d"));
  EXPECT_TRUE(record.completed());
}

TEST(TournamentBracket, ADecidedBracketRefusesMoreResultsAndGetStageStartsANewOne) {
  Fixture f;
  f.bracket.GenerateNextStage(false, f.random, "first");
  const auto decided = f.record.stages;
  // The refusals are checked before GetStage, which empties the decided record and so makes stage
  // 0 playable again.
  EXPECT_FALSE(f.bracket.Accepts(0));
  EXPECT_FALSE(f.bracket.GenerateNextStage(true, f.random, "second"));
  EXPECT_EQ(f.record.stages.size(), decided.size());
  EXPECT_EQ(f.record.date, "first");
  EXPECT_EQ(f.bracket.GetStage(), 0);
  EXPECT_TRUE(f.record.stages.empty());
  EXPECT_EQ(f.record.date, "first");  // the date is only ever replaced
}

TEST(TournamentBracket, AResultIsAcceptedOncePerHandedOutStage) {
  Fixture f;
  const int32_t stage = f.bracket.GetStage();
  f.bracket.GenerateNextStage(true, f.random, "x");
  EXPECT_FALSE(f.bracket.Accepts(stage));
  EXPECT_TRUE(f.bracket.Accepts(stage + 1));
  EXPECT_FALSE(f.bracket.Accepts(-1));
}

TEST(TournamentBracket, SizesThatCannotHalveToOneNeverAdvance) {
  // 0 and 1 have no pair to play, 3 is odd, 6 halves to 3 and -8 is negative. Even a loss, which
  // otherwise decides the whole bracket, must store nothing.
  for (int32_t n : {0, 1, 3, 6, -8}) {
    GameData::Tournament record;
    Random random{1};
    TournamentBracket bracket(record, n);
    EXPECT_FALSE(TournamentBracket::ValidParticipants(n)) << n;
    EXPECT_FALSE(bracket.GenerateNextStage(false, random, "d")) << n;
    EXPECT_TRUE(record.stages.empty()) << n;
  }
  EXPECT_TRUE(TournamentBracket::ValidParticipants(2));
  EXPECT_TRUE(TournamentBracket::ValidParticipants(1024));
}

TEST(TournamentBracket, StoredStagesThatDoNotHalveAreClearedNotAdvanced) {
  struct Case {
    const char* what;
    std::vector<std::vector<int32_t>> stages;
  };
  // The last case has the right sizes and no repeats, but slot 2 must come from 4 or 5 and slot 3
  // from 6 or 7, and here 6 and 4 are swapped.
  const Case cases[] = {
      {"a second stage of three", {{0, 1, 2, 3, 4, 5, 6, 7}, {0, 2, 4}}},
      {"a first stage of another size", {{0, 1, 2, 3}}},
      {"an entry outside the bracket", {{0, 1, 2, 3, 4, 5, 6, 9}}},
      {"an entrant listed twice", {{0, 1, 2, 3, 4, 5, 6, 6}}},
      {"a winner from another pair", {{0, 1, 2, 3, 4, 5, 6, 7}, {0, 2, 6, 4}}},
  };
  for (const Case& c : cases) {
    Fixture f;
    for (const auto& s : c.stages) f.record.stages.push_back(Stage{s});
    // This is asked before GetStage, since that call drops the bad stages.
    EXPECT_FALSE(f.bracket.StoredStagesHalve()) << c.what;
    EXPECT_EQ(f.bracket.GetStage(), 0) << c.what;
  }
}

TEST(TournamentBracket, SpotsShowThePlayerAndTheLinesOfWhoWentOn) {
  GameData::Tournament record;
  record.player = 2;
  record.stages = {Stage{{0, 1, 2, 3}}, Stage{{1, 2}}};
  const TournamentBracket bracket(record, 4);
  using S = TournamentBracket::Spot;
  const auto first = bracket.StageSpots(0, 4);
  // The first of each pair is who stands there, the second the line onward, which needs the
  // entrant to be in the next stage: 1 and 2 went on, 0 and 3 did not.
  const std::vector<std::pair<S, S>> expected = {
      {S::Other, S::Empty}, {S::Other, S::Other}, {S::Player, S::Player}, {S::Other, S::Empty}};
  ASSERT_EQ(first.size(), 4u);
  for (size_t j = 0; j < 4; ++j) {
    EXPECT_EQ(first[j].kind, expected[j].first) << j;
    EXPECT_EQ(first[j].connection, expected[j].second) << j;
  }
  const auto second = bracket.StageSpots(1, 2);
  EXPECT_EQ(second[1].kind, S::Player);
  EXPECT_EQ(second[1].connection, S::Empty);  // no final stored yet
  for (const auto& spot : bracket.StageSpots(2, 1)) EXPECT_EQ(spot.kind, S::Empty);
  EXPECT_EQ(bracket.StageSpots(0, 2).size(), 2u);  // a screen with fewer spots than entrants
}

TEST(TournamentBracket, TheSameSeedDrawsTheSameBracket) {
  // Each call builds its own Fixture, so Random starts again from the same seed. The loss
  // completes the bracket, which makes the compared stage the last one.
  auto draw = [] {
    Fixture f;
    f.bracket.GenerateNextStage(true, f.random, "d");
    f.bracket.GenerateNextStage(false, f.random, "d");
    return f.record.stages.back().participants;
  };
  EXPECT_EQ(draw(), draw());
}

}  // namespace
}  // namespace dd
