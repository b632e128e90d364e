/*
 * Checks the table's layouts from loading to a finished shot: where a ray leaves the bounds, where
 * checkers stand, how one layout is switched on and how the loader deals with faulty JSON.
 * LayoutLoader::Parse turns text into a design and reports faults through the log, so these tests
 * collect the log lines and look at both. A faulty layout is expected to leave something playable
 * behind, with a classic layout standing in for it. The last test runs whole demo shots twice and
 * demands identical results.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "TableFixture.h"
#include "platform/engine/GameObject.h"
#include "table/ClassicPlayground.h"
#include "table/CustomPlayground.h"
#include "table/DemoShot.h"
#include "table/LayoutLoader.h"
#include "table/PlaygroundElement.h"

namespace dd::test {
namespace {

const std::string kAssets = std::string(DD_SOURCE_DIR) + "/assets";

TEST(PlaygroundTest, ExitPointFromInsideAndOutside) {
  TableFixture f;  // bounds extents (3.5, 1, 5)
  struct Case {
    Vector3 origin, direction;
    bool hit;
    Vector3 expected;
  };
  const Case cases[] = {
      {{0, 0.5f, 0}, {1, 0, 0}, true, {3.5f, 0.5f, 0}},
      {{1, 0.5f, -2}, {0, 0, -1}, true, {1, 0.5f, -5}},
      // Diagonal from the centre: the side face (x = 3.5) comes before the end (z = 5).
      {{0, 0, 0}, {1, 0, 1}, true, {3.5f, 0, 3.5f}},
      {{0, 0, 0}, {0, 1, 0}, false, {0, 0, 0}},
      // From outside beyond the right face heading away: the formula gives the crossing
      // of that face plane behind the origin.
      {{6, 0, 1}, {1, 0, 0}, true, {3.5f, 0, 1}},
      // From outside heading in: the far face, where the ray would leave.
      {{-6, 0, 1}, {1, 0, 0}, true, {3.5f, 0, 1}},
  };
  // The output point starts at zero, so the vertical ray, which reports no exit, must leave it at
  // zero.
  for (const Case& k : cases) {
    Vector3 point = Vector3::zero();
    EXPECT_EQ(f.table->GetExitPoint(Ray(k.origin, k.direction), point), k.hit);
    EXPECT_NEAR(point.x, k.expected.x, 1e-4f);
    EXPECT_NEAR(point.y, k.expected.y, 1e-4f);
    EXPECT_NEAR(point.z, k.expected.z, 1e-4f);
  }
}

TEST(PlaygroundTest, ClassicSpotsAdvanceByLevelAndGridIsEmptyForSizeZero) {
  TableFixture f;
  auto& scheme = f.engine.CreateGameObject("Classic").AddComponent<ClassicPlayground>();
  scheme.spots = {ClassicPlayground::Spot{{0, 0, -3}, {0.8f, 0, 1}, 4, 2}};
  // Checker 2 in row 1 stands at the pivot plus (2 * 0.8, 0, 1 * 1): x = 1.6 and z = -3 + 1 = -2.
  EXPECT_EQ(scheme.GetSpot(0, 2, 1), Vector3(1.6f, 0, -2));
  EXPECT_EQ(scheme.GetSpot(5, 0, 0), Vector3::zero()) << "an unknown side is refused";

  f.table->grid = {0, 1.0f};
  EXPECT_TRUE(f.table->GetSpots().empty());
  // Two points 1.0 apart are centred on the origin, giving -0.5 and 0.5 on both axes, with y at
  // the table height. With rows inside columns the index is column * 2 + row.
  f.table->grid = {2, 1.0f};
  auto points = f.table->GetSpots();
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[0], Vector3(-0.5f, 0.5f, -0.5f));
  EXPECT_EQ(points[1], Vector3(-0.5f, 0.5f, 0.5f)) << "rows run inside columns";
  EXPECT_EQ(points[3], Vector3(0.5f, 0.5f, 0.5f));
}

// A marker element that counts its Init calls.
struct CountingElement : Component, PlaygroundElement {
  int inits = 0;
  void Init() override { ++inits; }
};

TEST(PlaygroundTest, InitSchemeActivatesOneLayoutAndRefusesBadTypes) {
  PlaygroundDesign::Layout custom;
  custom.kind = PlaygroundDesign::Layout::Kind::Custom;
  custom.name = "Custom";
  custom.spots = {{Vector3(0, 0.5f, -3)}, {Vector3(0, 0.5f, 3)}};
  // Layouts 1 and 2 are the same design, so only the index tells which group gets switched on.
  TableFixture f({PlaygroundDesign::DefaultClassic(), custom, custom});
  std::vector<GameObject*> groups;
  for (int i = 1; i <= 2; ++i) {
    auto* scheme = dynamic_cast<CustomPlayground*>(f.table->schemes[static_cast<size_t>(i)].get());
    ASSERT_NE(scheme, nullptr);
    GameObject& group = f.engine.CreateGameObject("Group", &scheme->transform());
    f.engine.CreateGameObject("Element", &group.transform()).AddComponent<CountingElement>();
    // Starting inactive makes an active group the work of InitScheme.
    group.SetActive(false);
    scheme->obstacles = &group;
    groups.push_back(&group);
  }
  EXPECT_TRUE(f.table->InitScheme(0).empty()) << "a classic layout has no elements";
  auto elements = f.table->InitScheme(2);
  // One element, not two: the group of layout 1 is left out.
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_TRUE(groups[1]->activeSelf());
  EXPECT_FALSE(groups[0]->activeSelf());
  EXPECT_EQ(f.table->GetSpot(1, 0), Vector3(0, 0.5f, 3));
  EXPECT_EQ(f.table->GetSpotCount(0), 1);
  EXPECT_EQ(f.table->GetSpot(0, 1), Vector3::zero()) << "more checkers than spots are refused";
  EXPECT_TRUE(f.Logged("no spot 1"));

  // An index past the three layouts has to be refused before anything is switched, so layout 2
  // stays selected and its group active.
  EXPECT_TRUE(f.table->InitScheme(7).empty());
  EXPECT_TRUE(f.Logged("no layout 7"));
  EXPECT_EQ(f.table->selectedScheme(), 2) << "a refused type leaves the table as it was";
  EXPECT_TRUE(groups[1]->activeSelf());
}

std::string ShippedLayouts() {
  std::ifstream in(kAssets + "/layouts.json");
  std::stringstream s;
  // A file that cannot be opened gives an empty string here, with no error at this point.
  s << in.rdbuf();
  return s.str();
}

TEST(PlaygroundTest, ShippedLayoutsLoadCleanAndMeetTheGamesNeeds) {
  std::vector<std::string> lines;
  Log log([&](Log::Level, const std::string& l) { lines.push_back(l); });
  LayoutLoader::Requirements needs;
  needs.checkers = {8, 8, 8, 8, 8, 8, 8, 8, 8};
  needs.maxLevel = {4};
  auto design = LayoutLoader::Parse(ShippedLayouts(), "layouts.json", needs, log);
  // The loader reports problems through the log, so a single line of any level fails the test.
  for (const auto& l : lines) ADD_FAILURE() << l;
  // Nine layouts match the nine checker counts asked for above.
  ASSERT_GE(design.layouts.size(), 9u);
  std::set<std::string> kinds;
  for (const auto& l : design.layouts)
    for (const auto& e : l.elements) {
      kinds.insert(e.type);
      // A mine above or below the discs' centres would blast them out of the plane.
      if (e.type != "Mine") continue;
      EXPECT_FLOAT_EQ(e.Vec("position").y, design.height) << l.name;
    }
  // Comparing whole sets means that each of the three types occurs somewhere and that no other
  // type does.
  EXPECT_EQ(kinds, (std::set<std::string>{"Obstacle", "MovingObstacle", "Mine"}));
}

TEST(PlaygroundTest, BadLayoutsAreNamedAndReplacedWhileOthersAreKept) {
  const std::string spots8 = R"([[-2.1,0.5,-4],[-0.7,0.5,-4],[0.7,0.5,-4],[2.1,0.5,-4]])";
  // Builds a custom layout around the given spots for side 0, with four fixed good spots on side
  // 1. The extra text follows the sides directly, so it has to bring its own leading comma.
  auto custom = [&](const std::string& extra, const std::string& spots0) {
    return R"({"name":"C","kind":"custom","sides":[{"spots":)" + spots0 + R"(},{"spots":[[0,0.5,4],[1,0.5,4],[2,0.5,4],[-1,0.5,4]]}])" +
           extra + "}";
  };
  struct Case {
    std::string layout;
    std::string message;
  };
  // Some faults lie in the numbers: row 4 of the classic case lands at z = -4 + 4 * 2.5 = 6,
  // beyond the extent of 5, and the mine sits right over the spot at x = 0.7, z = -4.
  const Case cases[] = {
      {custom("", R"([[0,0.5,-4]])"), "layouts[1].sides[0].spots: has 1 spots, fewer than the 4"},
      {custom("", R"([[0,0.5,-4],[0.3,0.5,-4],[1,0.5,-4],[2,0.5,-4]])"), "closer than two radii"},
      {custom("", R"([[0,0.5,-6],[1,0.5,-4],[2,0.5,-4],[-1,0.5,-4]])"), "layouts[1].sides[0].spots[0]: outside bounds"},
      {custom(R"(,"elements":[{"type":"MovingObstacle","startPoint":[0,0.7,0],"endPoint":[1,0.7,0],"speed":0}])", spots8),
       "layouts[1].elements[0].speed: must be greater than 0"},
      {custom(R"(,"elements":[{"type":"Mine","position":[0.7,0.65,-4],"power":4,"range":1}])", spots8),
       "covered by layouts[1].elements[0] (Mine)"},
      {R"({"name":"K","kind":"classic","sides":[{"pivot":[0,0.5,-4],"offset":[0.8,0,2.5],"cols":4,"rows":5},{"pivot":[0,0.5,4],"offset":[-0.8,0,-2.5],"cols":4,"rows":5}]})",
       "(checker 0, row 4): outside bounds"},
      {R"({"name":"W","kind":"triangle","sides":[]})", "layouts[1].kind"},
      {R"({"name":"S","kind":"custom","sides":[{"spots":"many"},{"spots":[]}]})", "layouts[1].sides[0].spots: missing or not a list"},
  };
  const std::string classic =
      R"({"name":"Classic","kind":"classic","sides":[{"pivot":[-1.2,0.5,-4],"offset":[0.8,0,0.8],"cols":4,"rows":5},{"pivot":[1.2,0.5,4],"offset":[-0.8,0,-0.8],"cols":4,"rows":5}]})";
  const std::string table =
      R"("table":{"bounds":{"center":[0,0,0],"extents":[3.5,1,5]},"maxArea":{"center":[0,0,0],"extents":[4,2,6]},"height":0.5,"grid":{"size":6,"offset":1},"defaultRotations":[[0,0,0],[0,180,0]],"checkerRotations":[[0,0,0],[0,180,0]]})";
  LayoutLoader::Requirements needs;
  needs.checkers = {4, 4, 4};
  needs.maxLevel = {4, 4, 4};
  for (const Case& k : cases) {
    std::vector<std::string> lines;
    Log log([&](Log::Level, const std::string& l) { lines.push_back(l); });
    // The bad layout goes between two good ones: messages must name index 1, and the layout at
    // index 2 shows that loading went on after the fault.
    const std::string text = "{" + table + R"(,"layouts":[)" + classic + "," + k.layout + "," + custom("", spots8) + "]}";
    auto design = LayoutLoader::Parse(text, "mine.json", needs, log);
    bool found = false;
    // The file name must open the line and the expected text must be in that same line, so pieces
    // from different messages do not add up to a match.
    for (const auto& l : lines) found = found || (l.rfind("mine.json: ", 0) == 0 && l.find(k.message) != std::string::npos);
    EXPECT_TRUE(found) << "expected \"" << k.message << "\" for " << k.layout;
    ASSERT_EQ(design.layouts.size(), 3u);
    EXPECT_EQ(design.layouts[1].kind, PlaygroundDesign::Layout::Kind::Classic) << "the classic layout stands in";
    EXPECT_EQ(design.layouts[2].kind, PlaygroundDesign::Layout::Kind::Custom) << "the good layout after it is kept";
  }

  // Table values that cannot work.
  std::vector<std::string> lines;
  Log log([&](Log::Level, const std::string& l) { lines.push_back(l); });
  // A centre at x = 1 and a grid offset of 2 are the faults looked for here; the design must fall
  // back to the origin and to 1.
  auto design = LayoutLoader::Parse(
      R"({"table":{"bounds":{"center":[1,0,0],"extents":[3.5,1,5]},"grid":{"size":4,"offset":2}},"layouts":[)" + classic + "]}",
      "t.json", needs, log);
  auto logged = [&](const std::string& part) {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(logged("t.json: table.bounds.center: must be the origin"));
  EXPECT_TRUE(logged("t.json: table.grid.offset: must be 1"));
  EXPECT_EQ(design.bounds.center, Vector3::zero());
  EXPECT_EQ(design.gridOffset, 1.0f);
  // Text that is not JSON gives the built-in classic layout.
  EXPECT_EQ(LayoutLoader::Parse("{oops", "x.json", needs, log).layouts.size(), 1u);
  EXPECT_TRUE(logged("x.json: not a JSON object"));
}

TEST(PlaygroundTest, SameShotOnSameLayoutGivesTheSameFinalState) {
  for (int layout : {0, 8}) {
    DemoShotResult results[2];
    std::string outputs[2];
    for (int run = 0; run < 2; ++run) {
      // Each run gets a new engine with the same seed, so nothing carries over from the first run
      // and a difference points to the simulation.
      Engine engine(Engine::Options{.seed = 5, .logSink = [](Log::Level, const std::string&) {}});
      DemoShotOptions options;
      options.layout = layout;
      options.assetsDir = kAssets;
      std::ostringstream out;
      results[run] = RunDemoShot(engine, options, out);
      outputs[run] = out.str();
    }
    EXPECT_EQ(results[0].exitCode, 0);
    EXPECT_FALSE(results[0].capped) << "layout " << layout << " came to rest";
    EXPECT_EQ(results[0].stateHash, results[1].stateHash) << "layout " << layout;
    EXPECT_EQ(outputs[0], outputs[1]);
    // Two outputs without a shot could also be equal, so the text must contain a strike.
    EXPECT_NE(outputs[0].find("\"event\":\"strike\""), std::string::npos);
  }
  Engine engine(Engine::Options{.seed = 5, .logSink = [](Log::Level, const std::string&) {}});
  DemoShotOptions bad;
  bad.layout = 42;
  bad.assetsDir = kAssets;
  std::ostringstream out;
  // An unknown layout ends with exit code 2, where the runs above give 0.
  EXPECT_EQ(RunDemoShot(engine, bad, out).exitCode, 2);
}

}  // namespace
}  // namespace dd::test
