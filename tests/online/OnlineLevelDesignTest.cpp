/*
 * Checks the rules that tie a level's table to the way it is played online, first on small made-up
 * tables and then on the shipped assets. Each case builds settings and a one-layout design, and
 * compares the lines that Check returns with the expected fragments.
 */
#include "online/OnlineLevelDesign.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "shell/GameSettings.h"
#include "table/PlaygroundDesign.h"

namespace dd {
namespace {

PlaygroundDesign::Layout Layout(const std::string& name, std::vector<std::string> types) {
  PlaygroundDesign::Layout l;
  l.kind = PlaygroundDesign::Layout::Kind::Custom;
  l.name = name;
  // Only the type of an element is filled in; its other fields stay empty.
  for (std::string& t : types) l.elements.push_back({std::move(t), {}, {}, {}});
  return l;
}

TEST(OnlineLevelDesignTest, MinesAndMovingElementsMustStreamAndAStreamedMineTableHoldsAtMost24Pieces) {
  struct Case {
    std::string name;
    std::vector<std::string> elements;
    bool dynamic;
    int perSide;
    // An empty list means the level is accepted.
    std::vector<std::string> problems;  // a part of each line, in order
  };
  // The piece limit concerns mines: 12 a side makes 24 and passes, 13 makes 26 and fails, while 20
  // a side with moving obstacles is fine. The last table breaks both rules and gets one line for
  // each.
  const std::vector<Case> cases = {
      {"plain, replayed", {}, false, 20, {}},
      {"obstacles, replayed", {"Obstacle"}, false, 8, {}},
      {"plain, streamed anyway", {}, true, 8, {}},
      {"mines, streamed, 12 a side", {"Mine"}, true, 12, {}},
      {"moving, streamed, 20 a side", {"MovingObstacle"}, true, 20, {}},
      {"mines, replayed", {"Obstacle", "Mine"}, false, 4, {"has mines, so s.json: multiplayer.dynamicLevels"}},
      {"moving, replayed", {"MovingObstacle"}, false, 4, {"has moving elements"}},
      {"mines, streamed, 13 a side", {"Mine"}, true, 13, {"s.json: multiplayer.checkers[0]: 13 a side puts 26"}},
      {"both wrong", {"MovingObstacle", "Mine"}, false, 13, {"has mines", "at most 24"}},
  };
  for (const Case& c : cases) {
    GameSettings settings;
    // One entry in checkers and one layout, so both describe level 0, the index put into
    // dynamicLevels when the case is streamed.
    settings.multiplayer.checkers = {c.perSide};
    settings.multiplayer.dynamicLevels.clear();
    if (c.dynamic) settings.multiplayer.dynamicLevels.push_back(0);
    PlaygroundDesign table;
    table.layouts = {Layout("Trial", c.elements)};
    const auto problems = OnlineLevelDesign::Check(settings, table, "s.json", "l.json");
    // Stops here on a mismatch, since the loop below indexes both lists together.
    ASSERT_EQ(problems.size(), c.problems.size()) << c.name;
    for (size_t i = 0; i < problems.size(); ++i) {
      EXPECT_NE(problems[i].find(c.problems[i]), std::string::npos) << c.name << ": " << problems[i];
      EXPECT_NE(problems[i].find("l.json: layouts[0] (Trial)"), std::string::npos) << c.name << ": " << problems[i];
    }
  }
}

TEST(OnlineLevelDesignTest, TheShippedLevelsAreEachPlayableByTheirDriver) {
  const std::string assets = std::string(DD_SOURCE_DIR) + "/assets";
  const GameSettings settings =
      GameSettings::LoadFile(assets + "/settings.json", Log([](Log::Level, const std::string&) {}));
  // Each problem becomes a failure of its own, so one run lists them all.
  for (const std::string& p : OnlineLevelDesign::CheckAssets(settings, assets)) ADD_FAILURE() << p;
}

}  // namespace
}  // namespace dd
