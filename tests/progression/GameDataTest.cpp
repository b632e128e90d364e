/*
 * Pins down how a GameData record becomes JSON text and is read back, and how its small query
 * methods behave. The JSON tests save a record or load handwritten text, then look at both the
 * resulting record and the LoadReport, which names the values that had to be replaced. A bad value
 * costs only itself while the rest still loads; text that is not a JSON object, or that nests too
 * deeply, gives a fresh record instead. The other tests fill the nested structs directly and check
 * scoring, lookups, dates and the limited online history.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "progression/GameData.h"

namespace dd {
namespace {

using Json = nlohmann::ordered_json;

// Includes values that are easy to lose on the way through text: a negative count, an empty date
// between two filled ones, challenge ids out of order, and 0.1f, which has no exact binary form.
// The online history stays empty, and Save leaves out an empty history, so the key order test sees
// only two keys under multiplayer.
GameData RichRecord() {
  GameData g;
  g.player.money = 12345;
  g.player.stars = 7;
  g.player.boosters = {{0, 3}, {4, -2}};
  g.player.experience = 2'000'000'000;
  g.player.linkedWith = "google";
  g.player.skin = 5;
  g.player.unlockedSkins = {0, 5, 9};
  g.challenges.list = {{0, 1.0f}, {3, 0.25f}, {1, 0.1f}};
  g.customGame.players = {2, 0};
  g.customGame.rounds = 2;
  g.dailyRewards.dailySpin = {4, "-8586000000000000000", 2};
  g.dailyRewards.rewardedVideo.dates = {"-8585999999999999999", "", "-8585000000000000000"};
  g.multiplayer.selectedRoom = 3;
  g.multiplayer.bonusDate = "-8586100000000000000";
  g.tournament.date = "-8586200000000000000";
  g.tournament.player = 6;
  g.tournament.stages = {{{0, 1, 2, 3, 4, 5, 6, 7}}, {{1, 2, 5, 6}}, {{2, 6}}};
  g.tutorial.state = GameData::Tutorial::State::Skipped;
  g.version = "3";
  return g;
}

void ExpectSame(const GameData& a, const GameData& b) {
  // Save is deterministic, so equal texts mean equal records field by field.
  EXPECT_EQ(a.Save(), b.Save());
}

// Works as an order check only because Json is ordered_json, which keeps keys as they stood in the
// text. The default nlohmann::json sorts them by name and would hide a change of order.
std::vector<std::string> Keys(const Json& obj) {
  std::vector<std::string> keys;
  for (auto it = obj.begin(); it != obj.end(); ++it) keys.push_back(it.key());
  return keys;
}

TEST(GameDataJson, RoundTripKeepsEveryField) {
  GameData g = RichRecord();
  GameData::LoadReport report;
  GameData back = GameData::Load(g.Save(), &report);
  EXPECT_FALSE(report.unreadable());
  EXPECT_TRUE(report.problems.empty());
  ExpectSame(g, back);
  EXPECT_EQ(back.player.experience, 2'000'000'000);
  EXPECT_EQ(back.player.boosters[1].count, -2);
  // Compared exactly on purpose: the saved text must carry enough digits to give back the same
  // float.
  EXPECT_EQ(back.challenges.list[2].result, 0.1f);
  EXPECT_EQ(back.dailyRewards.rewardedVideo.dates[2], "-8585000000000000000");
  EXPECT_EQ(back.tournament.stages[1].participants, (std::vector<int32_t>{1, 2, 5, 6}));
  EXPECT_EQ(back.tutorial.state, GameData::Tutorial::State::Skipped);
  EXPECT_EQ(back.customGame.players, (std::array<int32_t, 2>{2, 0}));
}

TEST(GameDataJson, KeysFollowDeclarationOrder) {
  Json j = Json::parse(RichRecord().Save());
  using V = std::vector<std::string>;
  EXPECT_EQ(Keys(j), (V{"player", "challenges", "customGame", "dailyRewards", "multiplayer", "tournament", "tutorial",
                        "version"}));
  EXPECT_EQ(Keys(j["player"]), (V{"money", "stars", "boosters", "experience", "linkedWith", "skin", "unlockedSkins"}));
  EXPECT_EQ(Keys(j["player"]["boosters"][0]), (V{"kind", "count"}));
  EXPECT_EQ(Keys(j["challenges"]), (V{"list"}));
  EXPECT_EQ(Keys(j["challenges"]["list"][0]), (V{"id", "result"}));
  EXPECT_EQ(Keys(j["customGame"]), (V{"players", "rounds"}));
  EXPECT_EQ(Keys(j["dailyRewards"]), (V{"dailySpin", "rewardedVideo"}));
  EXPECT_EQ(Keys(j["dailyRewards"]["dailySpin"]), (V{"lastItem", "date", "extraSlips"}));
  EXPECT_EQ(Keys(j["dailyRewards"]["rewardedVideo"]), (V{"dates"}));
  EXPECT_EQ(Keys(j["multiplayer"]), (V{"selectedRoom", "bonusDate"}));
  EXPECT_EQ(Keys(j["tournament"]), (V{"date", "player", "stages"}));
  EXPECT_EQ(Keys(j["tournament"]["stages"][0]), (V{"participants"}));
  EXPECT_EQ(Keys(j["tutorial"]), (V{"state"}));
  // Value kinds: enums as integers, empty strings as strings, arrays as arrays.
  EXPECT_EQ(j["tutorial"]["state"], 2);
  EXPECT_TRUE(Json::parse(GameData().Save())["version"].is_string());
  EXPECT_TRUE(j["customGame"]["players"].is_array());
  EXPECT_TRUE(j["player"]["unlockedSkins"].is_array());
}

TEST(GameDataJson, FreshRecordDefaults) {
  Json j = Json::parse(GameData().Save());
  EXPECT_EQ(j["customGame"]["players"], Json::array({0, 1}));
  EXPECT_EQ(j["player"]["linkedWith"], "");
  EXPECT_EQ(j["tournament"]["stages"], Json::array());
  EXPECT_EQ(j["tutorial"]["state"], 0);
}

TEST(GameDataJson, AbsentKeysKeepDefaultsAndUnknownKeysAreIgnored) {
  // An older version's text: no tournament, no customGame, a player without skins,
  // plus keys this version never wrote.
  GameData::LoadReport report;
  // Unknown keys appear at three depths here: in the root, in player and inside a list entry.
  // Neither they nor the absent keys count as problems, whereas a key that is present with a null
  // value does, as the next test shows.
  GameData g = GameData::Load(
      R"({"player":{"money":50,"future":[1,2]},"challenges":{"list":[{"id":2,"result":0.5,"grade":3}]},
          "somethingNew":{"x":1},"version":"1"})",
      &report);
  EXPECT_FALSE(report.unreadable());
  EXPECT_TRUE(report.problems.empty());
  EXPECT_EQ(g.player.money, 50);
  EXPECT_TRUE(g.player.unlockedSkins.empty());
  EXPECT_EQ(g.challenges.GetResult(2), 0.5f);
  EXPECT_EQ(g.customGame.players, (std::array<int32_t, 2>{0, 1}));
  EXPECT_TRUE(g.tournament.stages.empty());
  EXPECT_EQ(g.tournament.player, 0);
  EXPECT_EQ(g.version, "1");
}

TEST(GameDataJson, BadFieldsReadAsDefaultsAndTheRestIsKept) {
  struct Case {
    const char* text;
    const char* problemPath;  // expected in the report
  };
  // Each text spoils money alone, and stars must still read 4. 2147483648 and -2147483649 lie one
  // step outside the int32 range, and a plain cast would wrap the first to -2147483648.
  // 18446744073709551615 is the largest unsigned 64-bit number, which a cast to a signed type
  // would turn into -1. The value 1.5 must be refused and not cut down to 1.
  const std::vector<Case> cases = {
      {R"({"player":{"money":null,"stars":4}})", "player.money"},
      {R"({"player":{"money":"100","stars":4}})", "player.money"},
      {R"({"player":{"money":2147483648,"stars":4}})", "player.money"},
      {R"({"player":{"money":-2147483649,"stars":4}})", "player.money"},
      {R"({"player":{"money":18446744073709551615,"stars":4}})", "player.money"},
      {R"({"player":{"money":1.5,"stars":4}})", "player.money"},
      {R"({"player":{"money":true,"stars":4}})", "player.money"},
      {R"({"player":{"money":[],"stars":4}})", "player.money"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GameData::LoadReport report;
    GameData g = GameData::Load(c.text, &report);
    EXPECT_FALSE(report.unreadable());
    EXPECT_EQ(g.player.money, 0);
    EXPECT_EQ(g.player.stars, 4);
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_NE(report.problems[0].find(c.problemPath), std::string::npos) << report.problems[0];
  }
}

TEST(GameDataJson, BadNestedValuesFallBackWherePositionsMatter) {
  GameData::LoadReport report;
  // The bad values cover a wrong type, a null, a number too large for a float (1e300) and an enum
  // value out of range (7). Where a whole object is wrong, as with dailySpin and multiplayer, one
  // problem stands for all of its fields.
  GameData g = GameData::Load(R"({
      "player":{"boosters":[{"kind":0,"count":"x"},7],"linkedWith":5,"unlockedSkins":[1,"two",3]},
      "challenges":{"list":[{"id":1,"result":1e300},{"id":2,"result":0.5}]},
      "dailyRewards":{"dailySpin":null,"rewardedVideo":{"dates":["a",null,"c"]}},
      "multiplayer":[1],
      "tournament":{"player":3,"stages":[{"participants":[0,1,null,3]}]},
      "tutorial":{"state":7},
      "version":2})",
                              &report);
  EXPECT_FALSE(report.unreadable());
  // The stray 7 becomes a default booster instead of being dropped. List entries keep their index
  // in this way, which is also why "two" turns into 0 between 1 and 3 in unlockedSkins.
  EXPECT_EQ(g.player.boosters.size(), 2u);
  EXPECT_EQ(g.player.boosters[0].count, 0);
  EXPECT_EQ(g.player.boosters[1].kind, 0);
  EXPECT_EQ(g.player.linkedWith, "");
  EXPECT_EQ(g.player.unlockedSkins, (std::vector<int32_t>{1, 0, 3}));
  ASSERT_EQ(g.challenges.list.size(), 2u);
  EXPECT_EQ(g.challenges.list[0].result, 0.0f);
  EXPECT_EQ(g.challenges.list[1].result, 0.5f);
  EXPECT_EQ(g.dailyRewards.rewardedVideo.dates, (std::vector<std::string>{"a", "", "c"}));
  EXPECT_EQ(g.multiplayer.selectedRoom, 0);
  EXPECT_EQ(g.tournament.player, 3);
  EXPECT_EQ(g.tournament.stages[0].participants, (std::vector<int32_t>{0, 1, 0, 3}));
  EXPECT_EQ(g.tutorial.state, GameData::Tutorial::State::Nope);
  EXPECT_EQ(g.version, "");
  // One line per replaced value, each naming its field.
  const std::vector<std::string> paths = {"player.boosters[0].count",
                                          "player.boosters[1]",
                                          "player.linkedWith",
                                          "player.unlockedSkins[1]",
                                          "challenges.list[0].result",
                                          "dailyRewards.dailySpin",
                                          "dailyRewards.rewardedVideo.dates[1]",
                                          "multiplayer",
                                          "tournament.stages[0].participants[2]",
                                          "tutorial.state",
                                          "version"};
  // Stops the test here if the counts differ, because the loop below indexes problems by the
  // positions in paths. The order matters too: problems are expected in the order the fields are
  // declared.
  ASSERT_EQ(report.problems.size(), paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    // The added space marks the end of the path. Without it "player.boosters[1]" would also match
    // a line about a field inside that booster, such as "player.boosters[1].kind".
    EXPECT_NE(report.problems[i].find(paths[i] + " "), std::string::npos) << report.problems[i];
  }
}

TEST(GameDataJson, UnreadableTextGivesFreshDefaults) {
  // These fail in different ways: empty or malformed text, text cut off in the middle, valid JSON
  // whose root is not an object, and a complete object followed by something else. The last one
  // must not be accepted on the strength of its good start.
  for (const char* text :
       {"", "not json", "{\"player\":", "[1,2,3]", "42", "\"text\"", "null", "{\"player\":{}} trailing"}) {
    SCOPED_TRACE(text);
    GameData::LoadReport report;
    GameData g = GameData::Load(text, &report);
    EXPECT_TRUE(report.unreadable());
    EXPECT_EQ(report.problems.size(), 1u);
    ExpectSame(g, GameData());
  }
  // The report is optional.
  ExpectSame(GameData::Load("{{{"), GameData());
}

TEST(GameDataJson, DeeplyNestedTextIsUnreadableAndShallowNestingIsAProblem) {
  // Deeper than any record could be: refused as a whole, before a value is built.
  std::string deep = "{\"player\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  GameData::LoadReport report;
  GameData g = GameData::Load(deep, &report);
  EXPECT_TRUE(report.unreadable());
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_NE(report.problems[0].find("nests deeper"), std::string::npos) << report.problems[0];
  ExpectSame(g, GameData());
  // A few stray levels are only a value of the wrong kind.
  GameData::LoadReport shallow;
  GameData::Load("{\"player\":[[[]]],\"version\":\"3\"}", &shallow);
  EXPECT_FALSE(shallow.unreadable());
  EXPECT_EQ(shallow.problems.size(), 1u);
}

TEST(GameDataJson, CustomGamePlayersHoldsExactlyTwo) {
  struct Case {
    const char* players;
    std::array<int32_t, 2> expected;
    bool problem;
  };
  // A missing entry keeps the default of its own slot: "[3]" gives {3, 1}, since the defaults are
  // 0 and 1. Surplus entries are dropped, so "[3,4,5]" gives {3, 4}. Both count as problems even
  // though the result is usable, and rounds is read in every case.
  for (const Case& c : std::vector<Case>{{"[3,4]", {3, 4}, false},
                                         {"[]", {0, 1}, true},
                                         {"[3]", {3, 1}, true},
                                         {"[3,4,5]", {3, 4}, true},
                                         {"7", {0, 1}, true}}) {
    SCOPED_TRACE(c.players);
    GameData::LoadReport report;
    GameData g = GameData::Load(std::string(R"({"customGame":{"players":)") + c.players + R"(,"rounds":1}})", &report);
    EXPECT_EQ(g.customGame.players, c.expected);
    EXPECT_EQ(g.customGame.rounds, 1);
    EXPECT_EQ(!report.problems.empty(), c.problem);
  }
}

TEST(GameDataJson, SaveAlwaysWritesLoadableText) {
  GameData g;
  // The byte 0xff cannot occur in valid UTF-8, and nlohmann's dump throws on such text unless it
  // is given another error handler.
  g.player.linkedWith = "bad \xff utf8";  // must not throw mid-save
  g.challenges.list = {{0, std::numeric_limits<float>::quiet_NaN()},
                       {1, std::numeric_limits<float>::infinity()},
                       {2, -std::numeric_limits<float>::infinity()},
                       {3, 0.75f}};
  std::string text = g.Save();
  Json j = Json::parse(text);
  // JSON has no way to write NaN or infinity, and nlohmann writes them as null. Load would report
  // a null as a problem, so Save has to store 0 for these results.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(j["challenges"]["list"][i]["result"], 0.0) << i;
  GameData::LoadReport report;
  GameData back = GameData::Load(text, &report);
  EXPECT_TRUE(report.problems.empty());
  EXPECT_EQ(back.challenges.GetResult(3), 0.75f);
  // Only the readable start is checked, so the test does not fix what takes the place of the bad
  // byte.
  EXPECT_EQ(back.player.linkedWith.rfind("bad ", 0), 0u);
}

TEST(GameDataChallenges, GetPointsRoundsEachProductHalfToEven) {
  struct Case {
    std::vector<float> results;
    int multiplier;
    int points;
  };
  // Each result is multiplied and rounded before the sum is taken. For {0.5, 0.5} times 3 each
  // product is 1.5 and rounds to 2, giving 4, while rounding the total would give 3. Halves go to
  // the even neighbour: 2.5 becomes 2 in the next two cases. The results are exact binary
  // fractions, so the halves are exact as well.
  for (const Case& c : std::vector<Case>{{{}, 4, 0},
                                         {{0.5f, 0.5f}, 3, 4},
                                         {{0.5f}, 5, 2},
                                         {{0.625f}, 4, 2},
                                         {{0.875f}, 4, 4},  // 3.5 -> 4
                                         {{0.25f, 0.75f, 1.0f}, 4, 8},
                                         {{0.125f}, 4, 0},  // 0.5 -> 0
                                         {{0.5f}, 0, 0}}) {
    GameData::Challenges ch;
    for (size_t i = 0; i < c.results.size(); ++i) ch.list.push_back({static_cast<int32_t>(i), c.results[i]});
    EXPECT_EQ(ch.GetPoints(c.multiplier), c.points) << c.results.size() << " x" << c.multiplier;
  }
}

TEST(GameDataChallenges, UpdateFindAndLastId) {
  GameData::Challenges ch;
  EXPECT_EQ(ch.GetLastChallengeId(), 0);
  EXPECT_EQ(ch.GetResult(4), 0.0f);
  EXPECT_EQ(ch.FindChallenge(4), nullptr);
  EXPECT_EQ(ch.UpdateChallenge(4, 0.0f), 0.0f);  // a first result is stored even when 0
  // The return value of 0 cannot tell a stored first result from a rejected one, so the completed
  // flag is what proves that the entry exists.
  EXPECT_TRUE(ch.IsChallengeCompleted(4));
  EXPECT_EQ(ch.UpdateChallenge(4, 0.5f), 0.5f);
  EXPECT_EQ(ch.UpdateChallenge(4, 0.5f), 0.0f);  // equal: no change
  EXPECT_EQ(ch.UpdateChallenge(4, 0.25f), 0.0f);
  EXPECT_EQ(ch.GetResult(4), 0.5f);
  // UpdateChallenge returns the gain and not the new result: 0.75 - 0.5 = 0.25. An equal or lower
  // result gains 0 and leaves the stored one alone.
  EXPECT_FLOAT_EQ(ch.UpdateChallenge(4, 0.75f), 0.25f);
  EXPECT_EQ(ch.UpdateChallenge(2, 0.25f), 0.25f);
  EXPECT_EQ(ch.list.size(), 2u);
  // Challenge 2 was added after challenge 4, yet the answer stays 4: the highest id counts, not
  // the latest entry.
  EXPECT_EQ(ch.GetLastChallengeId(), 4);
  ch.list = {{-3, 1.0f}};
  EXPECT_EQ(ch.GetLastChallengeId(), 0);  // the running maximum starts at 0
}

TEST(GameDataQueries, PlayerTournamentAndVideos) {
  GameData::Player p;
  EXPECT_FALSE(p.CheckSkin(2));
  p.UnlockSkin(2);
  EXPECT_TRUE(p.CheckSkin(2));
  EXPECT_EQ(p.GetBooster(), nullptr);
  p.boosters = {{1, 5}, {0, 2}, {0, 9}};
  ASSERT_NE(p.GetBooster(), nullptr);
  // Called without a kind, GetBooster looks for kind 0. It passes over {1, 5} and stops at the
  // first match, {0, 2}, so the later {0, 9} is not seen.
  EXPECT_EQ(p.GetBooster()->count, 2);

  GameData::Tournament t;
  EXPECT_FALSE(t.completed());
  t.date = "x";
  t.player = 2;
  t.stages = {{{0, 1, 2, 3}}, {{0, 2}}};
  EXPECT_FALSE(t.completed());
  EXPECT_TRUE(t.stages[1].Contains(2));
  EXPECT_FALSE(t.stages[1].Contains(1));
  // Two stages were not enough; the tournament counts as completed once a third stage, holding
  // only participant 2, is added.
  t.stages.push_back({{2}});
  EXPECT_TRUE(t.completed());
  // Init clears the stages only. The chosen player and the date survive it, so a caller that wants
  // those reset must do it separately.
  t.Init();
  EXPECT_TRUE(t.stages.empty());
  EXPECT_EQ(t.player, 2);
  EXPECT_EQ(t.date, "x");

  GameData::DailyRewards::RewardedVideo v;
  // An index outside the list, negative ones included, reads as absent. Writing differs: a
  // negative index is ignored, while one past the end makes the list grow.
  EXPECT_FALSE(v.GetDate(0).has_value());
  v.SetDate(0, "a");
  v.SetDate(1, "b");
  v.SetDate(0, "c");
  EXPECT_EQ(v.dates, (std::vector<std::string>{"c", "b"}));
  EXPECT_FALSE(v.GetDate(2).has_value());
  EXPECT_FALSE(v.GetDate(-1).has_value());
  v.SetDate(-1, "ignored");
  v.SetDate(3, "d");  // beyond the end: the gap is empty, nothing shifts
  EXPECT_EQ(v.dates, (std::vector<std::string>{"c", "b", "", "d"}));
}

}  // namespace
}  // namespace dd

namespace dd {
namespace {

// Each result is numbered through its fields: i is the opponent's rank, 10 * i the prize and "d"
// plus i the date. New results go to the front and the oldest fall off the back, so after 25
// additions the list runs from 24 down to 5. That is 20 entries, with 5 * 10 = 50 as the last
// prize. If kHistoryLimit changes, that 50 has to change with it.
TEST(GameDataHistory, OnlineResultsAreKeptNewestFirstUpToTheLimitAndOnlyWhenThereAreAny) {
  GameData data;
  EXPECT_EQ(data.Save().find("history"), std::string::npos) << "no online play, the old form";
  for (int i = 0; i < 25; ++i) data.multiplayer.AddResult({0, i % 2, i, 10 * i, "d" + std::to_string(i)});
  ASSERT_EQ(data.multiplayer.history.size(), GameData::Multiplayer::kHistoryLimit);
  EXPECT_EQ(data.multiplayer.history.front().opponentRank, 24);
  const GameData back = GameData::Load(data.Save());
  ASSERT_EQ(back.multiplayer.history.size(), GameData::Multiplayer::kHistoryLimit);
  EXPECT_EQ(back.multiplayer.history.front().date, "d24");
  EXPECT_EQ(back.multiplayer.history.back().prize, 50);
  // Older data has no history at all and loads with an empty one.
  EXPECT_TRUE(GameData::Load(R"({"multiplayer": {"selectedRoom": 1}})").multiplayer.history.empty());
}

}  // namespace
}  // namespace dd
