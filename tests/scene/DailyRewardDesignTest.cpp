// The prize wheel's designer file: what it turns with, what a broken field falls back
// to, and what of the settings it is checked against before the game starts.
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "scene/DailyRewardDesign.h"
#include "shell/GameSettings.h"

using namespace dd;

namespace {

// Puts the prize wheel's design through its parser and through its cross-check against the game
// settings. The parser speaks through the log it is given, so those tests read the lines gathered
// here, while Check returns its lines and is compared directly. The shipped files must pass both
// ways without a line. The other tests break one field or rule at a time, or several at once, and
// expect one line for each.
struct Heard {
  std::vector<std::string> lines;
  // The sink captures this, so it writes into the object it was built in; a copied Heard would not
  // gather its own lines.
  Log log{[this](Log::Level, const std::string& l) { lines.push_back(l); }};
};

TEST(DailyRewardDesign, TheShippedFilesAgree) {
  Heard heard;
  GameSettings settings = GameSettings::LoadFile(DD_SOURCE_DIR "/assets/settings.json", heard.log);
  DailyRewardDesign design = DailyRewardDesign::ParseFile(DD_SOURCE_DIR "/assets/dailyrewards.json", heard.log);
  EXPECT_EQ(design.Check(settings, "settings.json", "dailyrewards.json"), std::vector<std::string>{});
  // front() on an empty vector would be undefined, but the streamed message is evaluated only when
  // the expectation fails, and then there is a line.
  EXPECT_TRUE(heard.lines.empty()) << heard.lines.front();
  EXPECT_EQ(design.wheelItems, 8);
  // The braking ends at a standstill, which the wheel's least speed carries it through.
  EXPECT_FLOAT_EQ(design.brakingCurve.Evaluate(1), 0);
  EXPECT_GT(design.minimumSpeed, 0);
}

TEST(DailyRewardDesign, AFieldOfTheWrongKindIsOneLineAndKeepsItsDefault) {
  const DailyRewardDesign defaults;
  struct Case {
    const char* json;
    const char* said;
  };
  // The curve cases show what a point list must keep to: two points at the same time 0 are
  // refused, so is a point of three numbers, and so is an empty list. The last case is valid JSON
  // whose root is an array, not an object.
  const Case cases[] = {
      {R"({"wheelItems": "eight"})", "wheelItems is not a whole number"},
      {R"({"speed": true})", "speed is not a number"},
      {R"({"braking": {"curve": [[0, 1], [0, 0]]}})", "braking.curve is not a list of [time, value] points"},
      {R"({"tick": {"pitch": [[0, 1, 2]]}})", "tick.pitch is not a list of [time, value] points"},
      {R"({"acceleration": {"curve": []}})", "acceleration.curve is not a list"},
      {R"([1, 2])", "not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Heard heard;
    DailyRewardDesign d = DailyRewardDesign::Parse(c.json, "dailyrewards.json", heard.log);
    ASSERT_EQ(heard.lines.size(), 1u);
    EXPECT_NE(heard.lines[0].find("dailyrewards.json: "), std::string::npos) << heard.lines[0];
    EXPECT_NE(heard.lines[0].find(c.said), std::string::npos) << heard.lines[0];
    EXPECT_EQ(d.wheelItems, defaults.wheelItems);
    EXPECT_FLOAT_EQ(d.speed, defaults.speed);
    // The curves are compared by their value at the middle, which shows that a refused curve left
    // the default in place.
    EXPECT_FLOAT_EQ(d.brakingCurve.Evaluate(0.5f), defaults.brakingCurve.Evaluate(0.5f));
  }
  // Points joined by straight lines.
  Heard heard;
  DailyRewardDesign d = DailyRewardDesign::Parse(R"({"braking": {"curve": [[0, 1], [0.5, 0.8], [1, 0]]}})",
                                                 "dailyrewards.json", heard.log);
  EXPECT_TRUE(heard.lines.empty());
  // 0.25 lies halfway between the points at 0 and 0.5, so the value is halfway between 1 and 0.8,
  // which is 0.9. In the same way 0.75 gives the middle of 0.8 and 0, which is 0.4.
  EXPECT_NEAR(d.brakingCurve.Evaluate(0.25f), 0.9f, 1e-4f);
  EXPECT_NEAR(d.brakingCurve.Evaluate(0.75f), 0.4f, 1e-4f);
}

TEST(DailyRewardDesign, EachBrokenRuleOfTheWheelAndTheOffersIsOneLineNamingFileAndField) {
  GameSettings settings;
  settings.dailyRewards.items.resize(8);
  settings.dailyRewards.rewardedVideoDelay = -6;
  DailyRewardDesign design;
  design.wheelItems = 6;
  // Whole vectors are compared, so the wording and the order of the lines are fixed here, along
  // with the file name each one starts with.
  EXPECT_EQ(design.Check(settings, "settings.json", "dailyrewards.json"),
            (std::vector<std::string>{"dailyrewards.json: wheelItems: is 6, but settings.json has 8 dailyRewards.items",
                                      "settings.json: dailyRewards.rewardedVideoDelay: is -6, below 0"}));
  settings.dailyRewards.items.clear();
  // Equal counts are not enough: with 0 items and 0 wheelItems both fields still get a line. The
  // delay is still -6 from above, so its line comes back as the third.
  design.wheelItems = 0;
  EXPECT_EQ(design.Check(settings, "s.json", "d.json"),
            (std::vector<std::string>{"s.json: dailyRewards.items: is empty, the wheel needs at least 1 item",
                                      "d.json: wheelItems: is 0, but s.json has 0 dailyRewards.items",
                                      "s.json: dailyRewards.rewardedVideoDelay: is -6, below 0"}));
}

}  // namespace
