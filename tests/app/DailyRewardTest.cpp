// The daily rewards on the real scene, headless, driven by their buttons (`--ui`) at a
// chosen instant (`--clock`): what a spin and a video pay, what they store, and how the
// cooldowns read across runs, a clock set back and a game killed in the middle of a spin.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <streambuf>

#include "app/GameRun.h"
#include "app/IsoInstant.h"
#include "platform/engine/Log.h"
#include "progression/GameData.h"
#include "progression/TimeTool.h"
#include "shell/GameSettings.h"

using namespace dd;
namespace fs = std::filesystem;

namespace {

using apptest::Has;

constexpr const char* kStart = "2026-03-01T12:00:00Z";
constexpr int64_t kMinute = TimeSpan::kTicksPerMinute;
constexpr int64_t kHour = TimeSpan::kTicksPerHour;
const std::string kOpenWheel = "press Daily Rewards; press Wheel of Fortune; ";

class DailyRewards : public apptest::GameRun {
 protected:
  void SetUp() override {
    GameRun::SetUp();
    Log quiet{[](Log::Level, const std::string&) {}};
    settings = GameSettings::LoadFile(DD_SOURCE_DIR "/assets/settings.json", quiet).dailyRewards;
    start = IsoInstant::Parse(kStart)->utcTicks;
  }

  // The clock option for an instant `ticks` after the start.
  static std::vector<std::string> At(int64_t ticks, std::vector<std::string> more = {}) {
    int64_t seconds = (IsoInstant::Parse(kStart)->utcTicks + ticks - Clock::kUnixEpochTicks) / Clock::kTicksPerSecond;
    std::time_t t = static_cast<std::time_t>(seconds);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
    more.insert(more.begin(), {"--clock", text});
    return more;
  }
  // A stored record of the current version with the given daily state.
  void Store(const GameData::DailyRewards& daily) {
    GameData data;
    data.version = "1";
    data.player.money = 500;
    data.player.boosters = {{0, 3}};
    data.dailyRewards = daily;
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
  // What the stored date is, in ticks after the start.
  int64_t SinceStart(const std::string& date) const { return TimeTool::UtcTicks(date).value_or(0) - start; }
  // Money, stars and boosters an item's pieces come to, on top of a purse of 500 and 3.
  struct Purse {
    int money = 500, stars = 0, boosters = 3;
  };
  Purse After(int item) const {
    Purse p;
    for (const Reward& piece : settings.items[size_t(item)].pieces)
      (piece.type == Reward::Type::Money  ? p.money
       : piece.type == Reward::Type::Star ? p.stars
                                          : p.boosters) += piece.count;
    return p;
  }
  void ExpectPaid(const GameData& data, int item) {
    Purse p = After(item);
    EXPECT_EQ(data.player.money, p.money);
    EXPECT_EQ(data.player.stars, p.stars);
    ASSERT_FALSE(data.player.boosters.empty());
    EXPECT_EQ(data.player.boosters[0].count, p.boosters);
  }

  GameSettings::DailyRewards settings;
  int64_t start = 0;
};

GameData::DailyRewards Spun(const std::string& date, int extraSlips, int lastItem = 0) {
  GameData::DailyRewards d;
  d.dailySpin = {lastItem, date, extraSlips};
  return d;
}

TEST_F(DailyRewards, ARegularSpinPaysEveryPieceOnceAndStoresItsDraw) {
  for (const char* seed : {"3", "11", "29"}) {
    SCOPED_TRACE(seed);
    fs::remove_all(dir);
    Store({});
    ASSERT_EQ(Play(kOpenWheel + "press Spin!; wait 8; press Back; press Back", At(0, {"--seed", seed})), 0) << errors;
    auto spins = Lines("spin");
    ASSERT_EQ(spins.size(), 1u);
    const int item = spins[0]["item"];
    EXPECT_EQ(spins[0]["kind"], "regular");
    const auto& pieces = settings.items[size_t(item)].pieces;
    auto rewards = Lines("reward");
    ASSERT_EQ(rewards.size(), pieces.size());
    for (size_t k = 0; k < pieces.size(); ++k) EXPECT_EQ(rewards[k]["count"], pieces[k].count);
    GameData data = Stored();
    EXPECT_EQ(data.dailyRewards.dailySpin.lastItem, item);
    EXPECT_EQ(data.dailyRewards.dailySpin.extraSlips, 0);
    // Dated when it was drawn, in the first second of the run, not when it stopped.
    EXPECT_GE(SinceStart(data.dailyRewards.dailySpin.date), 0);
    EXPECT_LT(SinceStart(data.dailyRewards.dailySpin.date), Clock::kTicksPerSecond);
    ExpectPaid(data, item);
    EXPECT_EQ(Order().back(), "MainMenuScreen");
  }
}

TEST_F(DailyRewards, PiecesStillInTheAirWhenTheWheelClosesArePaidAsItCloses) {
  // The same seed turns the wheel the same way: the first run tells when it stops.
  Store({});
  ASSERT_EQ(Play(kOpenWheel + "press Spin!; wait 8", At(0)), 0) << errors;
  ASSERT_EQ(Lines("spin").size(), 1u);
  ASSERT_EQ(Lines("spin_stopped").size(), 1u);
  const int drawn = Lines("spin")[0]["frame"], stopped = Lines("spin_stopped")[0]["frame"];
  const int item = Lines("spin")[0]["item"];
  const int firstLanding = Lines("reward").at(0)["frame"];
  ASSERT_GT(firstLanding, stopped + 2) << "the pieces fly a while before they land";

  fs::remove_all(dir);
  Store({});
  // Back is pressed the frame after the wheel stopped, every piece still in the air.
  std::ifstream sceneFile(DD_SOURCE_DIR "/assets/scene.json");
  const double frameRate = nlohmann::json::parse(sceneFile).value("targetFrameRate", 60);
  const std::string wait = std::to_string((stopped - drawn + 0.5) / frameRate);
  ASSERT_EQ(Play(kOpenWheel + "press Spin!; wait " + wait + "; press Back; wait 3", At(0)), 0) << errors;
  ASSERT_EQ(Lines("spin").at(0)["item"], item);
  auto rewards = Lines("reward");
  ASSERT_EQ(rewards.size(), settings.items[size_t(item)].pieces.size());
  for (const auto& r : rewards) EXPECT_LT(int(r["frame"]), firstLanding) << "paid at the close, not at landing";
  EXPECT_EQ(Order().back(), "DailyRewardScreen");
  ExpectPaid(Stored(), item);
}

TEST_F(DailyRewards, AnExtraSpinFollowsOnlyAFinishedVideoAndTheLastOneEndsInTheWaitingMessage) {
  struct Case {
    const char* ads;
    int extraBefore;
    bool spins;
    const char* message;  // the wheel's message after it, if any
  };
  const Case cases[] = {
      {"finish", 0, true, nullptr},       {"finish", 1, true, "Next free spin in 23h 00m"},
      {"skip", 0, false, nullptr},        {"fail", 1, false, nullptr},
      {"never-ready", 0, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ads) + " after " + std::to_string(c.extraBefore));
    fs::remove_all(dir);
    // A regular spin an hour ago.
    const std::string date = TimeTool::Encode(start - kHour);
    Store(Spun(date, c.extraBefore, 2));
    ASSERT_EQ(Play(kOpenWheel + "press Spin!; press Yes; wait 8", At(0, {"--ads", c.ads})), 0) << errors;
    EXPECT_TRUE(Has(Last("ExtraSpinDialog"),
                    "Watch a short video to spin the wheel once more? Your next free spin is in 23h 00m."));
    GameData data = Stored();
    // The extra spin never moves the regular spin's date.
    EXPECT_EQ(data.dailyRewards.dailySpin.date, date);
    auto spins = Lines("spin");
    if (!c.spins) {
      EXPECT_TRUE(spins.empty());
      EXPECT_TRUE(Lines("reward").empty());
      EXPECT_EQ(data.dailyRewards.dailySpin.extraSlips, c.extraBefore);
      EXPECT_EQ(data.player.money, 500);
      EXPECT_EQ(Order().back(), "DailySpinScreen");
      EXPECT_TRUE(Has(Last("DailySpinScreen"), "Spin!"));
      continue;
    }
    ASSERT_EQ(spins.size(), 1u);
    EXPECT_EQ(spins[0]["kind"], "extra");
    EXPECT_EQ(data.dailyRewards.dailySpin.extraSlips, c.extraBefore + 1);
    EXPECT_EQ(data.dailyRewards.dailySpin.lastItem, spins[0]["item"]);
    ExpectPaid(data, spins[0]["item"]);
    std::vector<std::string> wheel = Last("DailySpinScreen");
    if (c.message) {
      EXPECT_TRUE(Has(wheel, c.message));
      EXPECT_FALSE(Has(wheel, "Spin!"));
    } else {
      EXPECT_TRUE(Has(wheel, "Spin!"));
    }
  }
}

TEST_F(DailyRewards, TheWheelOpensOnWhatThePeriodLeavesAndAClockSetBackLocksOnePeriodAtMost) {
  struct Case {
    const char* why;
    int64_t spunAgo;  // before the start; negative: a date in the future
    int extraSlips;
    const char* message;  // none: the spin button is offered
    const char* kind;     // what pressing it then does
  };
  const Case cases[] = {
      {"both extras used half an hour ago", 30 * kMinute, 2, "Next free spin in 23h 30m", nullptr},
      {"an extra left", 30 * kMinute, 1, nullptr, "ask"},
      {"the period is over", 25 * kHour, 2, nullptr, "regular"},
      {"never spun", -1, 0, nullptr, "regular"},
      {"dated ten hours ahead", -10 * kHour, 2, "Next free spin in 24h 00m", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove_all(dir);
    Store(Spun(c.spunAgo == -1 ? "" : TimeTool::Encode(start - c.spunAgo), c.extraSlips, 4));
    const std::string press = c.kind ? "press Spin!; wait 8" : "wait 0.5";
    ASSERT_EQ(Play(kOpenWheel + press, At(0)), 0) << errors;
    std::vector<std::string> wheel;
    for (const auto& s : screens)
      if (s.screen == "DailySpinScreen") {
        wheel = s.texts;  // the first look, before any press
        break;
      }
    GameData data = Stored();
    if (c.message) {
      EXPECT_TRUE(Has(wheel, c.message));
      EXPECT_FALSE(Has(wheel, "Spin!"));
    } else {
      EXPECT_TRUE(Has(wheel, "Spin!"));
    }
    if (c.spunAgo == -10 * kHour) {
      // Counted from now instead of from a date the clock may never reach again.
      EXPECT_GE(SinceStart(data.dailyRewards.dailySpin.date), 0);
      EXPECT_LT(SinceStart(data.dailyRewards.dailySpin.date), Clock::kTicksPerSecond);
      EXPECT_NE(log.find("daily spin date lies in the future"), std::string::npos) << log;
    }
    if (c.kind && std::string(c.kind) == "ask") {
      EXPECT_EQ(Order().back(), "ExtraSpinDialog");
      EXPECT_TRUE(Lines("spin").empty());
    }
    if (c.kind && std::string(c.kind) == "regular") {
      ASSERT_EQ(Lines("spin").size(), 1u);
      EXPECT_EQ(Lines("spin")[0]["kind"], "regular");
      // A regular spin starts a new period with its extra spins unused.
      EXPECT_EQ(data.dailyRewards.dailySpin.extraSlips, 0);
      EXPECT_LT(SinceStart(data.dailyRewards.dailySpin.date), Clock::kTicksPerSecond);
    }
  }
}

// Writes what the game prints and, right after the line that tells of a drawn spin,
// sends the process `signal`: the game dies with the wheel still turning.
class SignalAfterSpin : public std::streambuf {
 public:
  explicit SignalAfterSpin(int signal) : signal_(signal) {}

 protected:
  int overflow(int c) override {
    if (c == traits_type::eof()) return 0;
    line_ += char(c);
    if (c == '\n') {
      if (line_.find("\"event\":\"spin\"") != std::string::npos) ::raise(signal_);
      line_.clear();
    }
    return c;
  }

 private:
  int signal_;
  std::string line_;
};

TEST_F(DailyRewards, AGameEndedInTheMiddleOfASpinNeitherLosesNorRepeatsThePrize) {
  struct Case {
    const char* how;
    int signal;
    bool stored;  // whether the spin and its prize reached the store
  };
  const Case cases[] = {
      // Killed outright: nothing was saved since the start, so neither the spin nor its
      // prize is stored and the spin is offered again.
      {"killed", SIGKILL, false},
      // Asked to stop: the game quits through its save, which pays the pieces still owed.
      {"terminated", SIGTERM, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    fs::remove_all(dir);
    Store({});
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      SignalAfterSpin out(c.signal);
      std::cout.rdbuf(&out);
      std::freopen("/dev/null", "w", stderr);
      std::vector<std::string> args{
          "discduel", "--headless", "--frames",   "3000", "--clock",
          kStart,     "--data-dir", dir.string(), "--ui", kOpenWheel + "press Spin!; wait 60"};
      std::vector<const char*> argv;
      for (auto& a : args) argv.push_back(a.c_str());
      CommandLine options;
      int code = CommandLine::Parse(int(argv.size()), argv.data(), options) ? 2 : RunGame(options);
      ::_exit(code == 0 ? 42 : code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (c.signal == SIGKILL) {
      ASSERT_TRUE(WIFSIGNALED(status));
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 42) << "the run quit before its script's end, through its save";
    }
    GameData data = Stored();
    if (!c.stored) {
      EXPECT_TRUE(data.dailyRewards.dailySpin.date.empty());
      EXPECT_EQ(data.player.money, 500);
    } else {
      EXPECT_FALSE(data.dailyRewards.dailySpin.date.empty());
      ExpectPaid(data, data.dailyRewards.dailySpin.lastItem);
    }
    // The next run: a spin not stored is offered again as the regular one; a stored one
    // leaves only the extra spins, asked for with a video.
    ASSERT_EQ(Play(kOpenWheel + "press Spin!; wait 8", At(kMinute)), 0) << errors;
    if (!c.stored) {
      ASSERT_EQ(Lines("spin").size(), 1u);
      EXPECT_EQ(Lines("spin")[0]["kind"], "regular");
      ExpectPaid(Stored(), Stored().dailyRewards.dailySpin.lastItem);
    } else {
      EXPECT_TRUE(Lines("spin").empty());
      EXPECT_EQ(Order().back(), "ExtraSpinDialog");
      ExpectPaid(Stored(), data.dailyRewards.dailySpin.lastItem);
    }
  }
}

TEST_F(DailyRewards, VideoOffersComeBackAfterTheirDelayAndTheButtonShowsTheSoonest) {
  struct Step {
    int64_t at;                      // after the start
    const char* script;              // after the rewards screen opened
    std::vector<std::string> shown;  // on the video button before any press
    std::vector<int> paid;           // money, then boosters, the step's rewards
  };
  const std::string press = "press RewardedVideoButton; wait 0.5";
  const std::vector<Step> steps = {
      {0, press.c_str(), {"150"}, {150}},
      {kMinute, press.c_str(), {"1"}, {1}},
      // Both watched: offer 0 is back first, in 3 hours.
      {3 * kHour + 30 * 10'000'000LL, "wait 0.2", {"3h 00m"}, {}},
      {6 * kHour + 30 * 10'000'000LL, press.c_str(), {"150"}, {150}},
      // Offer 0 was just watched again; offer 1, watched six hours ago, is back sooner.
      {6 * kHour + 40 * 10'000'000LL, "wait 0.2", {"1m"}, {}},
      // The clock set back ten hours: each date counts from now, a whole period at most.
      {-4 * kHour, "wait 0.2", {"6h 00m"}, {}},
      {2 * kHour + kMinute, press.c_str(), {"150"}, {150}},
  };
  Store({});
  for (const Step& s : steps) {
    SCOPED_TRACE(s.at / kMinute);
    ASSERT_EQ(Play(std::string("press Daily Rewards; ") + s.script, At(s.at, {"--ads", "finish"})), 0) << errors;
    std::vector<std::string> first;
    for (const auto& shown : screens)
      if (shown.screen == "DailyRewardScreen") {
        first = shown.texts;
        break;
      }
    for (const std::string& text : s.shown) EXPECT_TRUE(Has(first, text)) << text;
    auto rewards = Lines("reward");
    ASSERT_EQ(rewards.size(), s.paid.size());
    for (size_t i = 0; i < rewards.size(); ++i) EXPECT_EQ(rewards[i]["count"], s.paid[i]);
  }
  GameData data = Stored();
  ASSERT_EQ(data.dailyRewards.rewardedVideo.dates.size(), 2u);
  // Offer 1's date was rewritten to the set-back now; offer 0 was watched at its end.
  EXPECT_NEAR(double(SinceStart(data.dailyRewards.rewardedVideo.dates[1])) / kMinute, -4 * 60, 0.1);
  EXPECT_NEAR(double(SinceStart(data.dailyRewards.rewardedVideo.dates[0])) / kMinute, 2 * 60 + 1, 0.1);
  EXPECT_EQ(data.player.money, 500 + 150 * 3);
}

TEST_F(DailyRewards, SkippedOrFailedVideosPayAndRecordNothing) {
  for (const char* ads : {"skip", "fail", "never-ready"}) {
    SCOPED_TRACE(ads);
    fs::remove_all(dir);
    Store({});
    ASSERT_EQ(Play("press Daily Rewards; press RewardedVideoButton; wait 0.5", At(0, {"--ads", ads})), 0) << errors;
    EXPECT_TRUE(Lines("reward").empty());
    EXPECT_TRUE(Stored().dailyRewards.rewardedVideo.dates.empty());
    EXPECT_EQ(Stored().player.money, 500);
    EXPECT_EQ(Order().back(), "DailyRewardScreen");
    EXPECT_TRUE(Has(Last("DailyRewardScreen"), "150")) << "the same offer stays";
  }
}

TEST_F(DailyRewards, StoredValuesTheWheelCannotUseAreRepairedWithOneLineEachAndTheRestKept) {
  struct Case {
    GameData::DailyRewards stored;
    int lines;
    bool spinOffered;
  };
  GameData::DailyRewards badVideo;
  badVideo.rewardedVideo.dates = {"yesterday", TimeTool::Encode(start - kHour)};
  const std::string hourAgo = TimeTool::Encode(start - kHour);
  const Case cases[] = {
      {Spun("junk", 0, 42), 2, true},
      {Spun(hourAgo, -3, -1), 2, true},
      {Spun(hourAgo, 2, 7), 0, false},
      {badVideo, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.dailySpin.date + " " + std::to_string(c.stored.dailySpin.lastItem));
    fs::remove_all(dir);
    Store(c.stored);
    ASSERT_EQ(Play(kOpenWheel + "press Back; press Back", At(0)), 0) << errors;
    size_t lines = 0;
    for (size_t at = log.find("Stored daily rewards"); at != std::string::npos;
         at = log.find("Stored daily rewards", at + 1))
      ++lines;
    EXPECT_EQ(lines, size_t(c.lines)) << log;
    EXPECT_EQ(Has(Last("DailySpinScreen"), "Spin!"), c.spinOffered);
    GameData data = Stored();
    const auto& spin = data.dailyRewards.dailySpin;
    EXPECT_GE(spin.lastItem, 0);
    EXPECT_LT(spin.lastItem, int(settings.items.size()));
    EXPECT_GE(spin.extraSlips, 0);
    EXPECT_TRUE(spin.date.empty() || TimeTool::UtcTicks(spin.date));
    for (const std::string& date : data.dailyRewards.rewardedVideo.dates)
      EXPECT_TRUE(date.empty() || TimeTool::UtcTicks(date)) << date;
    // What was usable is kept as it was.
    if (c.stored.dailySpin.date == hourAgo) {
      EXPECT_EQ(spin.date, hourAgo);
    }
    EXPECT_EQ(data.player.money, 500);
  }
}

TEST_F(DailyRewards, WithNoVideoOffersTheVideoButtonIsOffAndShowsNothingToWaitFor) {
  const fs::path assets = dir.string() + "-assets";
  UseAssetsWith(assets, "settings.json", "\"videos\": [", "\"videos\": [], \"retiredVideos\": [");
  EXPECT_EQ(Play("press Daily Rewards; press RewardedVideoButton", At(0)), 1);
  EXPECT_NE(errors.find("the button \"RewardedVideoButton\" is disabled"), std::string::npos) << errors;
  EXPECT_EQ(Last("DailyRewardScreen"),
            (std::vector<std::string>{"Daily Rewards", "Wheel of Fortune", "Watch Video", "Back"}));
  fs::remove_all(assets);
}

TEST_F(DailyRewards, TheScreensSpeakTheLanguageChosenBeforeThem) {
  ASSERT_EQ(Play("press Settings; press Русский; press ОК; press Ежедневные награды; press Колесо фортуны", At(0)), 0)
      << errors;
  std::vector<std::string> rewards = Last("DailyRewardScreen");
  ASSERT_FALSE(rewards.empty());
  EXPECT_EQ(rewards.front(), "Ежедневные награды");
  EXPECT_TRUE(Has(rewards, "Смотреть видео"));
  std::vector<std::string> wheel = Last("DailySpinScreen");
  ASSERT_FALSE(wheel.empty());
  EXPECT_EQ(wheel.front(), "Ежедневное колесо");
  EXPECT_TRUE(Has(wheel, "Крутить!"));
}

TEST_F(DailyRewards, DesignerFilesThatBreakTheWheelStopTheGameNamingFileAndField) {
  struct Case {
    const char* file;
    std::string from, to;
    const char* said;
  };
  const Case cases[] = {
      {"dailyrewards.json", "\"wheelItems\": 8", "\"wheelItems\": 7",
       "dailyrewards.json: wheelItems: is 7, but settings.json has 8 dailyRewards.items"},
      {"settings.json", "\"maxExtraSpins\": 2", "\"maxExtraSpins\": -1",
       "settings.json: dailyRewards.maxExtraSpins: is -1, below 0"},
  };
  const fs::path assets = dir.string() + "-assets";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    UseAssetsWith(assets, c.file, c.from, c.to);
    EXPECT_EQ(Play("press Daily Rewards"), 2);
    EXPECT_NE(log.find(c.said), std::string::npos) << log;
    EXPECT_TRUE(screens.empty()) << "the game came up";
  }
  fs::remove_all(assets);
}

}  // namespace
