// The online mode driven by its buttons on the real scene. Nobody else searches: the
// service named does not answer, so every search runs out at its limit (0 here) and a
// bot posing as an online opponent plays, as it does when nobody is found in time.
#include <ctime>

#include "GameRun.h"
#include "app/IsoInstant.h"
#include "platform/engine/Clock.h"
#include "progression/GameData.h"
#include "progression/TimeSpan.h"
#include "progression/TimeTool.h"

namespace dd {
namespace {

using apptest::Has;
namespace fs = std::filesystem;

constexpr const char* kStart = "2026-03-02T10:00:00Z";
const std::string kMoneyMatch = "press Multiplayer; press Money Match; press Play; wait 150";

class Multiplayer : public apptest::GameRun {
 protected:
  void SetUp() override {
    GameRun::SetUp();
    // The search ends on its first frame: the fake opponent comes at once.
    UseAssetsWith(dir.string() + "-assets", "settings.json", R"("searchingLimit": { "min": 8.0, "max": 15.0 })",
                  R"("searchingLimit": { "min": 0.0, "max": 0.0 })");
  }
  void TearDown() override {
    fs::remove_all(dir.string() + "-assets");
    GameRun::TearDown();
  }

  // The options of a run at `ticks` after the start: the bot plays the person's side and
  // the service named is one that never answers.
  static std::vector<std::string> At(int64_t ticks, std::vector<std::string> more = {}) {
    int64_t seconds = (IsoInstant::Parse(kStart)->utcTicks + ticks - Clock::kUnixEpochTicks) / Clock::kTicksPerSecond;
    std::time_t t = static_cast<std::time_t>(seconds);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
    more.insert(more.begin(), {"--clock", text, "--frames", "20000", "--autopilot", "bot", "--server", "127.0.0.1:9"});
    return more;
  }
  void Store(int money, const std::string& bonusDate = "") {
    GameData data;
    data.version = "1";
    data.player.money = money;
    data.player.boosters = {{0, 3}};
    data.multiplayer.bonusDate = bonusDate;
    auto prefs = SqlitePreferences::Open(dir.string());
    prefs->SetString(GameResources::DATA_KEY, data.Save());
    prefs->Flush();
  }
  GameData Stored() { return GameData::Load(StoredData().dump()); }
  std::vector<nlohmann::json> Lines(const std::string& event) const {
    std::vector<nlohmann::json> found;
    for (const auto& e : events)
      if (e.value("event", "") == event) found.push_back(e);
    return found;
  }
};

// The match itself, without its frames: the same seed plays the same one.
std::vector<std::string> MatchStory(const std::vector<nlohmann::json>& starts,
                                    const std::vector<nlohmann::json>& ends) {
  std::vector<std::string> story;
  for (const auto* lines : {&starts, &ends})
    for (auto line : *lines) {
      line.erase("frame");
      story.push_back(line.dump());
    }
  return story;
}

TEST_F(Multiplayer, AMoneyMatchTakesItsStakeOnceAndCreditsAndSavesItsResult) {
  std::vector<std::string> firstStory;
  // A purse of exactly the bet may play and ends with nothing but the prize.
  for (int purse : {500, 100}) {
    SCOPED_TRACE(purse);
    fs::remove_all(dir);
    Store(purse);
    ASSERT_EQ(Play(kMoneyMatch, At(0)), 0) << errors;
    ASSERT_EQ(Lines("search_timeout").size(), 1u);
    const auto stakes = Lines("stake");
    ASSERT_EQ(stakes.size(), 1u) << "exactly one stake";
    EXPECT_EQ(stakes[0]["bet"], 100);
    EXPECT_EQ(stakes[0]["money"], purse - 100);
    const auto starts = Lines("match_start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["driver"], "fake");
    EXPECT_TRUE(starts[0]["fake"].get<bool>());
    const auto results = Lines("result");
    ASSERT_EQ(results.size(), 1u) << "exactly one result";
    const bool won = results[0]["won"].get<bool>();
    const int expected = purse - 100 + (won ? 180 : 0);
    EXPECT_EQ(results[0]["money"], expected);
    // Saved with the result: a game killed on the result screen keeps both.
    const GameData stored = Stored();
    EXPECT_EQ(stored.player.money, expected);
    EXPECT_EQ(stored.player.experience, won ? 30 : 10);
    ASSERT_EQ(stored.multiplayer.history.size(), 1u) << "the result joins the match history";
    EXPECT_EQ(stored.multiplayer.history[0].won, won ? 1 : 0);
    EXPECT_EQ(stored.multiplayer.history[0].prize, won ? 180 : 0);
    const auto story = MatchStory(starts, Lines("match_end"));
    if (firstStory.empty())
      firstStory = story;
    else
      EXPECT_EQ(story, firstStory) << "the same seed plays the same fake match";
  }
}

TEST_F(Multiplayer, APurseShortOfTheBetByOneExplainsItAndSearchesForNobody) {
  Store(99);
  ASSERT_EQ(Play("press Multiplayer; press Money Match; press Play; wait 2", At(0)), 0) << errors;
  EXPECT_TRUE(Lines("search").empty());
  EXPECT_TRUE(Lines("stake").empty());
  EXPECT_EQ(Lines("search_refused").size(), 1u);
  EXPECT_EQ(Order().back(), "UnlockDialog");
  EXPECT_EQ(Stored().player.money, 99);
}

TEST_F(Multiplayer, TheBonusMatchFollowsAFinishedVideoAndWaitsOutItsDelay) {
  const int64_t hour = TimeSpan::kTicksPerHour;
  const int64_t minute = TimeSpan::kTicksPerMinute;
  Store(500);
  ASSERT_EQ(Play("press Multiplayer; press Bonus Match; press Play; wait 150", At(0, {"--ads", "skip"})), 0) << errors;
  EXPECT_TRUE(Lines("search").empty()) << "a skipped video starts nothing";
  EXPECT_TRUE(Stored().multiplayer.bonusDate.empty());

  ASSERT_EQ(Play("press Multiplayer; press Bonus Match; press Play; wait 150", At(0, {"--ads", "finish"})), 0)
      << errors;
  ASSERT_EQ(Lines("result").size(), 1u);
  EXPECT_EQ(Lines("result")[0]["type"], "bonus");
  const std::string played = Stored().multiplayer.bonusDate;
  ASSERT_FALSE(played.empty()) << "the date is stored for a fake bonus match too";

  const struct {
    int64_t at;
    bool open;
  } visits[] = {{4 * hour - minute, false}, {4 * hour + minute, true}};
  for (const auto& v : visits) {
    SCOPED_TRACE(v.at);
    ASSERT_EQ(Play("press Multiplayer; press Bonus Match; wait 1", At(v.at, {"--ads", "finish"})), 0) << errors;
    const auto shown = Last("BonusScreen");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(Has(shown, "Play"), v.open);
    // What a win pays, from the shipped design: 300 coins and a star.
    EXPECT_TRUE(Has(shown, "+300") && Has(shown, "+1")) << ::testing::PrintToString(shown);
  }
}

TEST_F(Multiplayer, ATournamentMatchAdvancesTheStoredBracket) {
  Store(500);
  ASSERT_EQ(Play("press Multiplayer; press Tournament; press Play; wait 150", At(0)), 0) << errors;
  const auto results = Lines("result");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["type"], "tournament");
  EXPECT_EQ(results[0]["money"], 500) << "no stake, and only the last match pays";
  const auto brackets = Lines("tournament");
  ASSERT_EQ(brackets.size(), 1u);
  const GameData::Tournament stored = Stored().tournament;
  if (results[0]["won"].get<bool>()) {
    // The entry match won: stage 0 drawn and the player placed in it.
    EXPECT_EQ(stored.stages.size(), 1u);
    EXPECT_LT(stored.player, 8);
    EXPECT_FALSE(stored.completed());
  } else {
    // Lost: the rest of the bracket is decided at once without the player.
    EXPECT_EQ(stored.player, 8);
    EXPECT_TRUE(stored.completed());
    EXPECT_FALSE(stored.date.empty());
  }
  EXPECT_EQ(brackets[0]["stages"], stored.stages.size());
}

TEST_F(Multiplayer, TheOnlineMenusSpeakTheLanguageChosenBeforeThem) {
  Store(500);
  ASSERT_EQ(Play("press SettingsButton; press Русский; press ОК; press MultiplayerButton; press TournamentButton; "
                 "wait 1",
                 At(0)),
            0)
      << errors;
  const auto shown = Last("TournamentScreen");
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(Has(shown, "Назад")) << "the back button in the chosen language";
  EXPECT_FALSE(Has(shown, "Back"));
}

}  // namespace
}  // namespace dd
