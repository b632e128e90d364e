// The game's app events through the local analytics library: what is dropped, what
// each operation sends, and the capped file they are kept in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/services/LocalAnalytics.h"
#include "services/AnalyticsEvents.h"

namespace dd {
namespace {

namespace fs = std::filesystem;

// 2026-12-25T10:00:00Z in Unix milliseconds.
constexpr int64_t kNowMs = 1798192800000;

// Runs the event operations against a local library that writes to a string stream and to a file
// in a folder of its own. Each test installs the library, adds the events object, calls Init and
// runs a frame before it expects anything to be sent.
class AnalyticsEventsTest : public ::testing::Test {
 protected:
  AnalyticsEventsTest() {
    // Process id and test name keep tests that run side by side out of each other's files.
    // Removing the folder first clears what an earlier process with the same id may have left.
    folder = fs::temp_directory_path() / ("dd-analytics-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The clock takes ticks, so the milliseconds are multiplied by the ticks in one millisecond
    // and added to the tick value of the Unix epoch. Being fixed, it lets a stored time be
    // compared exactly.
    engine.application().SetClock(
        std::make_shared<FixedClock>(Clock::kUnixEpochTicks + kNowMs * (Clock::kTicksPerSecond / 1000), 0));
  }
  ~AnalyticsEventsTest() override { fs::remove_all(folder); }

  // The default cap is far above what a few events need, so only the test that passes a small one
  // makes the file roll over.
  LocalAnalytics& Library(size_t cap = 256 * 1024) {
    return LocalAnalytics::Install(engine, {.dataFolder = folder.string(), .jsonLines = &out, .maxFileBytes = cap});
  }
  // The events told on stdout, as "name value k=v ...".
  std::vector<std::string> Sent() const {
    // Parameters come out in alphabetical order because the json object sorts its keys, so
    // expected texts must list them that way. A value prints as 3.0 when it is a floating-point
    // number and as null when the event has none.
    std::vector<std::string> sent;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
      const auto e = nlohmann::json::parse(line);
      std::string text = e["name"].get<std::string>() + " " + e["value"].dump();
      for (const auto& [key, value] : e["parameters"].items()) text += " " + key + "=" + value.dump();
      sent.push_back(text);
    }
    return sent;
  }
  std::vector<nlohmann::json> FileLines(const fs::path& path) const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  // The stream is declared before the engine and so outlives it, as the library installed there
  // writes to its address.
  fs::path folder;
  std::ostringstream out;
  Engine engine{Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}}};
};

TEST_F(AnalyticsEventsTest, EventsBeforeInitOrBeforeTheLibraryIsReadyAreDropped) {
  Library();
  AnalyticsEvents& events = AnalyticsEvents::AddTo(engine);
  events.LogGettingExperience(1);  // not initiated
  events.Init();
  events.LogGettingExperience(2);  // initiated, the library not ready yet
  EXPECT_TRUE(Sent().empty());
  // This frame makes the library ready, which records the activation. The values 1, 2 and 3 differ
  // so that an event held back and sent late would be seen.
  engine.Frame(1.0f / 60);
  events.LogGettingExperience(3);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"fb_mobile_activate_app null", "fb_mobile_getting_experience 3.0"}));

  // A resume records another activation; a pause does not.
  engine.SendApplicationPause(true);
  engine.SendApplicationPause(false);
  EXPECT_EQ(Sent().back(), "fb_mobile_activate_app null");
  // Activation, experience and the activation on resume make three; a pause that sent something
  // would make four.
  EXPECT_EQ(Sent().size(), 3u);
}

TEST_F(AnalyticsEventsTest, EachOperationSendsItsNamesValuesAndParameters) {
  Library();
  AnalyticsEvents& events = AnalyticsEvents::AddTo(engine);
  events.Init();
  engine.Frame(1.0f / 60);
  out.str("");
  struct Case {
    std::function<void()> log;
    std::vector<std::string> sent;
  };
  const Case cases[] = {
      {[&] { events.LogTrainingCompletion(true); }, {"fb_mobile_tutorial_completion null fb_success=true"}},
      {[&] { events.LogTrainingCompletion(false); }, {"fb_mobile_tutorial_completion null fb_success=false"}},
      {[&] { events.LogAchievedLevel(3); },
       {"fb_mobile_level_achieved 3.0 fb_level=3",
        "fb_mobile_achievement_unlocked 3.0 fb_description=\"Challenge 3\""}},
      {[&] { events.LogGettingExperience(17); }, {"fb_mobile_getting_experience 17.0"}},
      {[&] { events.LogRanking(1200, 3000, "multiplayer"); },
       {"fb_mobile_ranking 1200.0 fb_content_type=\"multiplayer\" fb_max_rating_value=3000"}},
      {[&] { events.LogCompletingRegistration("google"); },
       {"fb_mobile_complete_registration null fb_registration_method=\"google\""}},
      {[&] { events.LogUsingCredits(50, "multiplayer", "money", "V$"); },
       {"fb_mobile_spent_credits 50.0 fb_content_id=\"multiplayer\" fb_content_type=\"money\" fb_currency=\"V$\""}},
  };
  // The whole list is compared, so an extra event fails as surely as a missing one. Reaching a
  // level is the case where one call sends two.
  for (const Case& c : cases) {
    out.str("");
    c.log();
    EXPECT_EQ(Sent(), c.sent);
  }
}

TEST_F(AnalyticsEventsTest, TheFileKeepsOneLinePerEventWithItsTimeAndStaysWithinItsCap) {
  LocalAnalytics& library = Library(600);
  AnalyticsEvents& events = AnalyticsEvents::AddTo(engine);
  events.Init();
  engine.Frame(1.0f / 60);
  const fs::path live = library.filePath(), previous = live.string() + ".1";
  auto lines = FileLines(live);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["name"], "fb_mobile_activate_app");
  EXPECT_EQ(lines[0]["time"], kNowMs);
  EXPECT_TRUE(lines[0]["value"].is_null());
  EXPECT_FALSE(lines[0].contains("event")) << "the stdout line's own fields stay out of the file";
  // Masking with the group and other bits must leave nothing: the file is open to its owner alone.
  EXPECT_EQ(fs::status(live).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);

  // The size is checked after each event, since a check at the end would miss a file that went
  // over the cap and was then rolled.
  for (int stars = 1; stars <= 40; ++stars) {
    events.LogGettingExperience(stars);
    EXPECT_LE(fs::file_size(live), 600u);
  }
  ASSERT_TRUE(fs::exists(previous));
  EXPECT_LE(fs::file_size(previous), 600u);
  lines = FileLines(live);
  // Stops the test here when the file is empty, because front and back below need at least one
  // line.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back()["value"], 40.0) << "the newest event is always kept";
  const auto older = FileLines(previous);
  // The stars rise by one per event, so the two files must join without a gap: if the live file
  // starts at 38, the previous one has to end at 37.
  EXPECT_EQ(older.back()["value"].get<double>() + 1, lines.front()["value"].get<double>()) << "nothing between is lost";
}

}  // namespace
}  // namespace dd
