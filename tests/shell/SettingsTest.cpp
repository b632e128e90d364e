/*
 * Checks GameSettings from three sides: the shipped settings.json, small JSON texts with
 * deliberate faults, and rules run on values filled in by hand. Captured stands in for the log, so
 * a test can require an exact message or complete silence. The shipped-file tests guard relations
 * between sections that loading alone doesn't make obvious, such as online levels against the
 * checkers list. The fault tests expect loading to go on, with each bad value read as zero or
 * empty and named by its path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "shell/AssetPaths.h"
#include "shell/GameSettings.h"

namespace dd {
namespace {

// A log that keeps what it was told.
struct Captured {
  std::vector<std::string> lines;
  // The callback holds this object's address, so a copied or moved Captured would still write to
  // the old one's lines. Build it in place, as the tests do.
  Log log{[this](Log::Level, const std::string& line) { lines.push_back(line); }};

  bool Has(const std::string& part) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

class ShippedSettings : public ::testing::Test {
 protected:
  // The fixture is built anew for each test, so changes to settings or captured lines don't reach
  // the next one.
  void SetUp() override { settings = GameSettings::LoadFile(AssetPath("settings.json"), out.log); }
  Captured out;
  GameSettings settings;
};

TEST_F(ShippedSettings, LoadWithoutASingleComplaint) {
  EXPECT_TRUE(out.lines.empty()) << Joined(out.lines);
  EXPECT_GT(settings.force.Evaluate(1), 0);
  EXPECT_GT(settings.multiplayer.timeLimit, 0);
}

TEST_F(ShippedSettings, ChallengeIdsArePositionsAndRequirementsNeverFall) {
  const auto& list = settings.challenges.list;
  ASSERT_GE(list.size(), 15u);
  EXPECT_EQ(list.front().points, 0) << "a new player must be able to open the first challenge";
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].id, static_cast<int>(i));
    if (i > 0) {
      EXPECT_GE(list[i].points, list[i - 1].points) << i;
    }
    // The top grade needs as many checkers left as the last threshold.
    EXPECT_GE(list[i].checkers, settings.challenges.pointsTable.back()) << i;
  }
  // Results are graded into five titles and tips.
  EXPECT_EQ(settings.challenges.pointsTable.size(), 4u);
}

TEST_F(ShippedSettings, RankingTableIsItsCurveAndStrictlyRises) {
  GameSettings recalculated = settings;
  // Rebuilds the table on a copy from the shipped curve and limits. Changing the curve, maxValue
  // or maxExperience in settings.json without updating the written table fails the comparison
  // below.
  recalculated.CalculateRankingTable();
  const auto& table = settings.multiplayer.ranking.table;
  EXPECT_EQ(table, recalculated.multiplayer.ranking.table);
  ASSERT_FALSE(table.empty());
  // Rank progress divides by the gap between thresholds, and rank 1 needs experience 0.
  EXPECT_EQ(table.front(), 0);
  for (size_t i = 1; i < table.size(); ++i) EXPECT_GT(table[i], table[i - 1]) << i;
}

TEST_F(ShippedSettings, EveryLevelThatCanBePlayedOnlineHasCheckers) {
  const auto& m = settings.multiplayer;
  // Gathers the levels from each online source into one set, so a level used in several places is
  // checked once. A new source of online levels has to be added here too.
  std::set<int> levels(m.invite.levels.begin(), m.invite.levels.end());
  for (const auto& room : m.rooms) levels.insert(room.levels.begin(), room.levels.end());
  for (const auto& stage : settings.tournament.stages) levels.insert(stage.levels.begin(), stage.levels.end());
  // The bonus range includes its max, hence <=.
  for (int l = m.bonus.levels.min; l <= m.bonus.levels.max; ++l) levels.insert(l);
  levels.insert(m.dynamicLevels.begin(), m.dynamicLevels.end());
  for (int level : levels) {
    // These two are fatal because the next check indexes checkers with the level: a negative one
    // would turn into a huge index after the cast.
    ASSERT_GE(level, 0);
    ASSERT_LT(static_cast<size_t>(level), m.checkers.size()) << "level " << level;
    EXPECT_GT(m.checkers[static_cast<size_t>(level)], 0) << "level " << level;
  }
  for (const auto& room : m.rooms) {
    EXPECT_FALSE(room.levels.empty());
    EXPECT_GT(room.bet, 0);
  }
}

TEST_F(ShippedSettings, WheelPaysWhatItShowsAndTheBracketHalvesToOne) {
  ASSERT_FALSE(settings.dailyRewards.items.empty());
  for (const auto& item : settings.dailyRewards.items) {
    // A reward is paid out in pieces, which must have its type and add up to its count, or the
    // wheel would show one amount and pay another.
    int paid = 0;
    for (const auto& piece : item.pieces) {
      EXPECT_EQ(piece.type, item.reward.type) << item.icon;
      paid += piece.count;
    }
    EXPECT_EQ(paid, item.reward.count) << item.icon;
  }
  // One stage per match: the entry match, then one per halving down to the final.
  int participants = settings.tournament.participants, matches = 1;
  ASSERT_GT(participants, 1);
  for (; participants > 1; participants /= 2) {
    // An odd count above 1 would be cut down by the integer division and still reach 1, so each
    // halving is checked for a remainder.
    EXPECT_EQ(participants % 2, 0);
    ++matches;
  }
  EXPECT_EQ(static_cast<int>(settings.tournament.stages.size()), matches);
}

TEST(SettingsLoad, MissingAndWrongKindFieldsAreNamedAndReadAsZero) {
  Captured out;
  // The JSON itself is well formed; only single fields are missing, of the wrong kind or too
  // large, such as winExp at 3000000000 against an int32 maximum of 2147483647. Sound neighbours
  // stand next to them to show that a fault stays local.
  const std::string text = R"({
    "force": {"curve": {"keys": [{"time": 0, "value": 1, "inTangent": 0}]}, "multiplier": "strong"},
    "multiplayer": {
      "startDelay": 2, "searchingLimit": {"min": 1, "max": 4}, "winExp": 3000000000, "lossExp": 1,
      "ranking": {"curve": {"keys": []}, "maxValue": 0, "maxExperience": 0, "table": []},
      "rooms": [{"bet": 10, "levels": [1], "rewards": []},
                {"bet": "ten", "levels": [2, 3], "rewards": [{"type": "Gold", "count": 5}]}],
      "bonus": {"levels": {"min": 0, "max": 2}, "delay": 1, "winRewards": [], "lossRewards": []},
      "invite": {"subject": "S", "message": 7, "levels": [0]},
      "checkers": [4, 5, 3.5, 6],
      "dynamicLevels": {}
    },
    "tournament": {"participants": 4, "cooldown": 1, "stages": [], "rewards": []},
    "challenges": {"list": [], "pointsTable": [], "timeLimit": 5, "moneyReward": 1},
    "customGame": {"checkers": 3, "rounds": [1]},
    "startValues": {"money": 5, "boosters": [{"kind": 0}]}
  })";
  GameSettings s = GameSettings::Load(text, "test.json", out.log);

  for (const char* line : {
           "test.json: force.curve.keys[0].outTangent missing, using 0",
           "test.json: force.multiplier is not a number, using 0",
           "test.json: multiplayer.timeLimit missing, using 0",
           "test.json: multiplayer.winExp is out of the 32-bit range, using 0",
           "test.json: multiplayer.rooms[1].bet is not an integer, using 0",
           "test.json: multiplayer.rooms[1].rewards[0].type \"Gold\" is not a reward type",
           "test.json: multiplayer.invite.message is not a string, using empty",
           "test.json: multiplayer.checkers[2] is not an integer, using 0",
           "test.json: multiplayer.dynamicLevels is not a list, using empty",
           "test.json: startValues.boosters[0].count missing, using 0",
           "test.json: dailyRewards missing, using empty",
       }) {
    // Has() searches for part of a line and ignores the rest, so this list need not name
    // everything that is logged.
    EXPECT_TRUE(out.Has(line)) << "expected: " << line << "\ngot:\n" << Joined(out.lines);
  }
  // A missing section is one line, not one per field inside it.
  EXPECT_FALSE(out.Has("dailyRewards.items"));

  // Everything around the faults is kept, and lists keep their positions.
  EXPECT_EQ(s.multiplayer.checkers, (std::vector<int32_t>{4, 5, 0, 6}));
  EXPECT_EQ(s.multiplayer.rooms.size(), 2u);
  EXPECT_EQ(s.multiplayer.rooms[1].bet, 0);
  EXPECT_EQ(s.multiplayer.rooms[1].levels, (std::vector<int32_t>{2, 3}));
  // A reward of unknown type is reported but stays in the list with its count.
  EXPECT_EQ(s.multiplayer.rooms[1].rewards[0].count, 5);
  EXPECT_EQ(s.multiplayer.winExp, 0);
  EXPECT_EQ(s.multiplayer.lossExp, 1);
  EXPECT_EQ(s.multiplayer.searchingLimit, (Range::Float{1, 4}));
  EXPECT_EQ(s.multiplayer.invite.subject, "S");
  EXPECT_EQ(s.force.multiplier, 0);
  // The key with the missing tangent is kept, so the curve still gives its value of 1.
  EXPECT_FLOAT_EQ(s.force.curve.Evaluate(0), 1);
  EXPECT_EQ(s.customGame.rounds, (std::vector<int32_t>{1}));
  EXPECT_TRUE(s.dailyRewards.items.empty());
}

TEST(SettingsLoad, TextThatIsNotSettingsGivesEmptySettingsAndOneLine) {
  // Cut-off JSON, valid JSON that is not an object, and no text at all: each ends in a single
  // line, without a report for every absent section.
  for (const char* text : {"{ \"force\": ", "[1, 2]", ""}) {
    Captured out;
    GameSettings s = GameSettings::Load(text, "bad.json", out.log);
    ASSERT_EQ(out.lines.size(), 1u) << text << "\n" << Joined(out.lines);
    // rfind with position 0 matches only at the start, so this checks that the line begins with
    // the file name.
    EXPECT_EQ(out.lines[0].rfind("bad.json: ", 0), 0u) << out.lines[0];
    EXPECT_TRUE(s.challenges.list.empty());
    EXPECT_EQ(s.multiplayer.timeLimit, 0);
  }
  Captured out;
  GameSettings::LoadFile("/nonexistent/settings.json", out.log);
  ASSERT_EQ(out.lines.size(), 1u);
  EXPECT_TRUE(out.Has("/nonexistent/settings.json: cannot be read"));
}

TEST(SettingsLoad, ChallengeIdThatIsNotItsPositionIsReportedAndReplaced) {
  Captured out;
  GameSettings s = GameSettings::Load(R"({"challenges": {"list": [
      {"id": 0, "scheme": 0, "opponent": 0, "checkers": 4, "points": 0},
      {"id": 7, "scheme": 1, "opponent": 0, "checkers": 4, "points": 2}],
      "pointsTable": [1], "timeLimit": 1, "moneyReward": 1}})",
                                      "c.json", out.log);
  ASSERT_EQ(s.challenges.list.size(), 2u);
  // The position wins over the written 7, and the other fields of the entry are kept. Only the log
  // still shows the 7.
  EXPECT_EQ(s.challenges.list[1].id, 1);
  EXPECT_EQ(s.challenges.list[1].scheme, 1);
  EXPECT_TRUE(out.Has("c.json: challenges.list[1].id is 7")) << Joined(out.lines);
}

TEST(SettingsRules, ForceIsCurveTimesMultiplier) {
  GameSettings::Force force{AnimationCurve::Linear(0, 1, 1, 3), 10};
  // The line from 1 to 3 is at 2 halfway, times 10 gives 20.
  EXPECT_FLOAT_EQ(force.Evaluate(0.5f), 20);
  EXPECT_FLOAT_EQ(force.Evaluate(0), 10);
}

TEST(SettingsRules, ChallengeGradesAndUnlocks) {
  GameSettings::Challenges c;
  c.pointsTable = {2, 3, 4, 6};
  struct Case {
    int points, grade;
    float progress;
  };
  // The grade counts the thresholds reached, and progress is that count over the size of the
  // table: 5 points reach 2, 3 and 4, so grade 3 and 3/4. Points past the last threshold add
  // nothing.
  for (const Case& k : {Case{0, 0, 0}, Case{1, 0, 0}, Case{2, 1, 0.25f}, Case{5, 3, 0.75f}, Case{6, 4, 1},
                        Case{99, 4, 1}}) {
    // Starting at -1 shows that GetResult writes progress even when the result is 0.
    float progress = -1;
    EXPECT_EQ(c.GetResult(k.points, progress), k.grade) << k.points;
    EXPECT_FLOAT_EQ(progress, k.progress) << k.points;
  }
  EXPECT_FLOAT_EQ(c.multiplier(), 4);

  GameSettings::Challenges empty;
  float progress = -1;
  // Without thresholds the fraction would be 0 / 0; the result must be a plain 0, not NaN.
  EXPECT_EQ(empty.GetResult(5, progress), 0);
  EXPECT_EQ(progress, 0);

  for (int i = 0; i < 5; ++i) c.list.push_back({i, 0, 0, 4, i * 3});  // requirements 0 3 6 9 12
  std::vector<ChallengeConfig> opened;
  // The second argument is the gain, not the new total. The lower end is left out, so a challenge
  // that was already open at 3 points isn't announced again.
  c.GetUnlockedChallanges(3, 6, opened);  // crosses (3, 9]: 6 and 9, not 3
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].id, 2);
  EXPECT_EQ(opened[1].id, 3);
  opened.clear();
  // With no gain the range (3, 3] is empty, although one challenge needs exactly 3.
  c.GetUnlockedChallanges(3, 0, opened);
  EXPECT_TRUE(opened.empty());
}

TEST(SettingsRules, UnusableValuesGiveZeroOrNoneWithALogLine) {
  Random rng(1);
  GameSettings s;
  s.multiplayer.checkers = {4, 5};
  s.multiplayer.rooms.resize(1);  // a room with no levels
  s.tournament.stages = {{{1, 2}}, {{7}}};

  struct Probe {
    const char* what;
    // Each probe receives its log as an argument, so the loop can hand it a fresh Captured and
    // count only the lines of that call.
    std::function<int(const Log&)> call;
    int expected;
    bool logs;
  };
  // A stage past the end is not an error: 5 falls back to the last stage, whose only level is 7,
  // without a line. A negative stage is logged. A tournament with no stages gives 0 silently,
  // unlike a room with no levels.
  const Probe probes[] = {
      {"checkers[1]", [&](const Log& l) { return s.multiplayer.GetCheckers(1, &l); }, 5, false},
      {"checkers[2]", [&](const Log& l) { return s.multiplayer.GetCheckers(2, &l); }, 0, true},
      {"checkers[-1]", [&](const Log& l) { return s.multiplayer.GetCheckers(-1, &l); }, 0, true},
      {"room without levels", [&](const Log& l) { return s.multiplayer.rooms[0].randomLevel(rng, &l); }, 0, true},
      {"invite without levels", [&](const Log& l) { return s.multiplayer.invite.randomLevel(rng, &l); }, 0, true},
      {"stage past the last", [&](const Log& l) { return s.tournament.GetLevel(5, rng, &l); }, 7, false},
      {"negative stage", [&](const Log& l) { return s.tournament.GetLevel(-1, rng, &l); }, 0, true},
      {"no stages", [&](const Log& l) { return GameSettings::Tournament{}.GetLevel(0, rng, &l); }, 0, false},
  };
  for (const auto& p : probes) {
    Captured out;
    EXPECT_EQ(p.call(out.log), p.expected) << p.what;
    EXPECT_EQ(out.lines.size(), p.logs ? 1u : 0u) << p.what << "\n" << Joined(out.lines);
  }
  for (int i = 0; i < 50; ++i) {
    // Called without a log, which is optional. Repeated draws make it likely that a level outside
    // the stage's list would show up.
    const int level = s.tournament.GetLevel(0, rng);
    EXPECT_TRUE(level == 1 || level == 2) << level;
  }

  GameSettings::DailyRewards daily;
  daily.items.resize(2);
  EXPECT_EQ(daily.GetItem(-1), nullptr);
  EXPECT_EQ(daily.GetItem(2), nullptr);
  // The result points into items itself, so it is good only until that list is resized.
  EXPECT_EQ(daily.GetItem(1), &daily.items[1]);
}

TEST(SettingsRules, RankingTableFromCurveWithSafeSizes) {
  GameSettings s;
  // A reference into s, so the changes below are what CalculateRankingTable works from.
  auto& ranking = s.multiplayer.ranking;
  ranking.curve = AnimationCurve::Linear(0, 0, 1, 1);
  ranking.maxExperience = 30;
  ranking.maxValue = 5;  // t = 0, .25, .5, .75, 1 -> 0, 7.5, 15, 22.5, 30 with halves to even
  s.CalculateRankingTable();
  // 7.5 goes up to 8 but 22.5 goes down to 22; rounding halves up would give 23.
  EXPECT_EQ(ranking.table, (std::vector<int32_t>{0, 8, 15, 22, 30}));

  struct Case {
    int maxValue;
    size_t entries;
  };
  // One entry leaves no interval to divide the curve by, so it is handled apart and logged. Zero
  // and negative sizes give an empty table, as does a size far too large to allocate sensibly.
  for (const Case& c : {Case{1, 1}, Case{0, 0}, Case{-3, 0}, Case{2000000000, 0}}) {
    Captured out;
    ranking.maxValue = c.maxValue;
    // A leftover entry shows whether the old table is cleared when no new one can be made.
    ranking.table = {99};
    s.CalculateRankingTable(&out.log);
    EXPECT_EQ(ranking.table.size(), c.entries) << c.maxValue;
    EXPECT_EQ(out.lines.size(), 1u) << c.maxValue;
  }
  ranking.maxValue = 1;
  s.CalculateRankingTable();
  // Size alone can't tell a rebuilt table from the leftover {99}, so the value is checked here.
  EXPECT_EQ(ranking.table, (std::vector<int32_t>{0}));
}

TEST(AssetPaths, EnvironmentOverridesTheSearch) {
  const char* old = std::getenv("DISCDUEL_ASSETS");
  // Copied at once, because setenv may invalidate the pointer from getenv. After that, old only
  // tells whether the variable was set.
  const std::string saved = old ? old : "";
  setenv("DISCDUEL_ASSETS", "/some/where", 1);
  EXPECT_EQ(AssetsPath(), "/some/where");
  EXPECT_EQ(AssetPath("settings.json"), "/some/where/settings.json");
  // Put back before the last check, which needs the real assets, as do other tests in this
  // process. The checks above are non-fatal, so a failure can't skip this line.
  if (old) setenv("DISCDUEL_ASSETS", saved.c_str(), 1); else unsetenv("DISCDUEL_ASSETS");
  EXPECT_TRUE(std::filesystem::is_regular_file(AssetPath("settings.json"))) << AssetsPath();
}

TEST(OnlineDesign, AnOnlineTimeLimitOfZeroOrLessIsADesignProblem) {
  Log log([](Log::Level, const std::string&) {});
  for (const char* limit : {"0", "-3", "0.0"}) {
    const GameSettings settings =
        GameSettings::Load(std::string(R"({"multiplayer": {"timeLimit": )") + limit + "}}", "settings.json", log);
    ASSERT_EQ(settings.designProblems.size(), 1u) << limit;
    EXPECT_NE(settings.designProblems[0].find("settings.json: multiplayer.timeLimit: is "), std::string::npos)
        << settings.designProblems[0];
  }
  // The other sections are absent here and still count as no design problem; only what is written
  // and unusable does.
  EXPECT_TRUE(GameSettings::Load(R"({"multiplayer": {"timeLimit": 15}})", "settings.json", log).designProblems.empty());
}

}  // namespace
}  // namespace dd
