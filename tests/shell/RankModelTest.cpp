/*
 * Checks how RankModel turns experience into ranks, scores and bar fractions, and which ranking
 * and tournament designs GameSettings::Load lists as problems. The rank tests mostly share one
 * four-step table, so their numbers can be worked out by hand, while the odd tables are built
 * through Table(). Ranks count from 1 but table positions from 0: 300 is table[2] and starts rank
 * 3. The design tests come in through JSON text instead and look at designProblems.
 */
#include "shell/RankModel.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "platform/engine/Log.h"

namespace dd {
namespace {

// maxValue comes from the length of the table, so the two agree for every ranking built here. It
// has to be read before the move, which may leave the parameter empty.
GameSettings::Ranking Table(std::vector<int32_t> table, int32_t maxExperience) {
  GameSettings::Ranking r;
  r.maxValue = static_cast<int32_t>(table.size());
  r.maxExperience = maxExperience;
  r.table = std::move(table);
  return r;
}

// The designer's example: four ranks left at 0, 100, 300 and 600 experience.
const GameSettings::Ranking kFour = Table({0, 100, 300, 600}, 600);

TEST(RankModel, RanksAtTheThresholdsOfTheTable) {
  const RankModel model(kFour);
  // Pairs on both sides of a threshold show that reaching it is enough: 99 is still rank 1, 100 is
  // rank 2. Past 600 the rank stays at 4, and negative experience gives 0, below the first rank.
  const std::pair<int32_t, int32_t> cases[] = {{0, 1},   {99, 1},   {100, 2},     {599, 3},
                                               {600, 4}, {5000, 4}, {INT_MAX, 4}, {-5, 0}};
  for (auto [experience, rank] : cases) EXPECT_EQ(model.GetRank(experience), rank) << experience;
  // The argument is a table position and is clamped at both ends: -1 reads table[0], 9 reads
  // table[3].
  EXPECT_EQ(model.GetExperience(-1), 0);
  EXPECT_EQ(model.GetExperience(2), 300);
  EXPECT_EQ(model.GetExperience(9), 600);
}

TEST(RankModel, TheBarMovesByTheFractionsOfTheNextSteps) {
  const RankModel model(kFour);
  // Each fraction is scaled by the step after the one being filled. The 50 points of rank 1 are
  // set against 300 - 100, not 100 - 0, and the 50 points past 100 against 600 - 300. The whole 1
  // in max is the threshold at 100.
  const Range::Float bar = model.GetProgress(50, 150);
  EXPECT_FLOAT_EQ(bar.min, 0.25f);  // 50 / (300 - 100)
  EXPECT_FLOAT_EQ(bar.max, 1.0f + 50.0f / 300.0f);
  EXPECT_EQ(model.RanksPassed(50, 150), 1);
  EXPECT_EQ(model.GetProgress(600, 700), (Range::Float{1, 1}));  // already at the top
  EXPECT_EQ(model.RanksPassed(600, 700), 0);
}

TEST(RankModel, ReachingTheTopCountsOnlyTheRanksReallyGained) {
  const RankModel model(kFour);
  // Rank 3 starts exactly at its threshold: the bar runs 0 → 2, but only one rank is
  // above it, and the label never shows rank 5.
  EXPECT_EQ(model.RanksPassed(300, 700), 1);
  EXPECT_EQ(model.ShownRank(3, model.RanksPassed(300, 700)), 4);
  // Seven ranks above 3 are cut to the top rank 4, and the negative count below adds nothing
  // instead of lowering the rank.
  EXPECT_EQ(model.ShownRank(3, 7), 4);
  EXPECT_EQ(model.ShownRank(2, -1), 2);
}

TEST(RankModel, ScoresStayWithinTheirRank) {
  const RankModel model(kFour);
  // The score is measured back from the next threshold and scaled by the step above it, so 150
  // gives 2.5, not the 2.25 its place between 100 and 300 suggests.
  EXPECT_FLOAT_EQ(model.GetScore(150), 2.5f);  // (150 - 300) / (600 - 300) + 3
  EXPECT_FLOAT_EQ(model.GetScore(700), 4.0f);
  for (int32_t experience : {0, 1, 99, 100, 299, 300, 599}) {
    const float score = model.GetScore(experience);
    const int32_t rank = model.GetRank(experience);
    EXPECT_GE(score, float(rank)) << experience;
    EXPECT_LT(score, float(rank + 1)) << experience;
  }
}

TEST(RankModel, FlatOrFallingTablesGiveFiniteFiguresInRange) {
  const GameSettings::Ranking tables[] = {
      Table({0, 100, 100, 600}, 600),  // a step of zero width
      Table({0, 0, 0, 0}, 0),          // nothing rises at all
      Table({0, 500, 200, 600}, 600),  // a step that falls
      Table({}, 0),                    // no table
  };
  for (const auto& table : tables) {
    const RankModel model(table);
    for (int32_t s : {0, 50, 100, 150, 400, 700}) {
      for (int32_t gain : {0, 10, 300, 5000}) {
        const Range::Float bar = model.GetProgress(s, s + gain);
        // Finiteness is asserted first because an infinite max would pass the comparison with min.
        ASSERT_TRUE(std::isfinite(bar.min) && std::isfinite(bar.max));
        EXPECT_GE(bar.min, 0.0f);
        EXPECT_LE(bar.min, 1.0f);
        EXPECT_GE(bar.max, bar.min);
        const float score = model.GetScore(s + gain);
        EXPECT_TRUE(std::isfinite(score) && score >= 0.0f);
        EXPECT_LE(model.ShownRank(model.GetRank(s), model.RanksPassed(s, s + gain)), table.maxValue);
      }
    }
  }
}

TEST(RankModel, ExperienceNeverOverflowsNorGoesBelowNothing) {
  EXPECT_EQ(RankModel::AddExperience(100, 25), 125);
  // The plain sum would overflow a signed int, so it stops at INT_MAX.
  EXPECT_EQ(RankModel::AddExperience(INT_MAX - 1, 25), INT_MAX);
  EXPECT_EQ(RankModel::AddExperience(10, -25), 0);
  // A negative total counts as 0 before the gain is added; clamping only the sum of -15 would give
  // 0.
  EXPECT_EQ(RankModel::AddExperience(-40, 25), 25);
}

}  // namespace
}  // namespace dd

namespace dd {
namespace {

TEST(RankModelDesign, ATableTheRankMathsCannotRunWithIsADesignProblem) {
  struct Case {
    const char* what;
    const char* ranking;
    const char* problem;  // empty: none
  };
  const Case cases[] = {
      {"sound", R"({"maxValue": 3, "maxExperience": 300, "table": [0, 100, 300]})", ""},
      {"too few entries", R"({"maxValue": 4, "maxExperience": 300, "table": [0, 100, 300]})",
       "multiplayer.ranking.table: has 3 entries, not maxValue 4"},
      {"a flat step", R"({"maxValue": 3, "maxExperience": 300, "table": [0, 100, 100]})",
       "multiplayer.ranking.table[2]: does not rise"},
      {"top below the last entry", R"({"maxValue": 3, "maxExperience": 200, "table": [0, 100, 300]})",
       "multiplayer.ranking.maxExperience: is below"},
  };
  Log log([](Log::Level, const std::string&) {});
  for (const Case& c : cases) {
    // Fields left out of this text add no design problem, so the sound case can expect an empty
    // list.
    const std::string text = std::string(R"({"multiplayer": {"ranking": )") + c.ranking + "}}";
    const GameSettings settings = GameSettings::Load(text, "settings.json", log);
    if (std::string(c.problem).empty()) {
      EXPECT_TRUE(settings.designProblems.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(settings.designProblems.size(), 1u) << c.what;
    EXPECT_NE(settings.designProblems[0].find(std::string("settings.json: ") + c.problem), std::string::npos)
        << c.what << ": " << settings.designProblems[0];
  }
}

TEST(RankModelDesign, ATournamentThatCannotHalveToOneWinnerIsADesignProblem) {
  Log log([](Log::Level, const std::string&) {});
  // 0 and 1 leave no match to play, and 6 halves to an odd 3. The 8 below goes 4, 2, 1.
  for (int n : {0, 1, 6}) {
    const std::string text = R"({"tournament": {"participants": )" + std::to_string(n) + "}}";
    EXPECT_EQ(GameSettings::Load(text, "settings.json", log).designProblems.size(), 1u) << n;
  }
  EXPECT_TRUE(GameSettings::Load(R"({"tournament": {"participants": 8}})", "s", log).designProblems.empty());
}

}  // namespace
}  // namespace dd
