// What the challenge code relies on in the designer files, checked once at load: each
// break is named by file and field, and the shipped files have none.
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "scene/ChallengesDesign.h"
#include "shell/GameSettings.h"

using namespace dd;

namespace {

Log Quiet() {
  return Log([](Log::Level, const std::string&) {});
}

// A substring is enough, so an expected text may give only part of a line.
bool Mentions(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(ChallengesDesign, TheShippedFilesKeepEveryInvariant) {
  Log log = Quiet();
  GameSettings settings = GameSettings::LoadFile(DD_SOURCE_DIR "/assets/settings.json", log);
  ChallengesDesign design = ChallengesDesign::ParseFile(DD_SOURCE_DIR "/assets/challenges.json", log);
  // Problems come from two places: those the settings gathered while loading, and those Check
  // finds with both files at hand.
  EXPECT_TRUE(settings.designProblems.empty());
  EXPECT_EQ(design.Check(settings, "settings.json", "challenges.json"), std::vector<std::string>{});
  EXPECT_EQ(design.opponents.size(), 3u);
  EXPECT_EQ(design.buttonsPerPage, 12);
}

TEST(ChallengesDesign, EachBrokenInvariantIsOneLineNamingFileAndField) {
  struct Case {
    const char* name;
    std::function<void(GameSettings&, ChallengesDesign&)> breakIt;
    std::string expected;
  };
  // Two opponents make 0 and 1 the valid numbers, so 2 is the first past the end and -1 the first
  // below. The thresholds are tried one short of four and one over, because the count must be
  // exact.
  const Case cases[] = {
      {"opponent past the list", [](GameSettings& s, ChallengesDesign&) { s.challenges.list[1].opponent = 2; },
       "settings.json: challenges.list[1].opponent: is 2, but challenges.json has 2 opponents"},
      {"negative opponent", [](GameSettings& s, ChallengesDesign&) { s.challenges.list[0].opponent = -1; },
       "settings.json: challenges.list[0].opponent: is -1"},
      {"three thresholds",
       [](GameSettings& s, ChallengesDesign&) {
         s.challenges.pointsTable = {1, 2, 3};
       },
       "settings.json: challenges.pointsTable: has 3 thresholds, not 4"},
      {"five thresholds",
       [](GameSettings& s, ChallengesDesign&) {
         s.challenges.pointsTable = {1, 2, 3, 4, 5};
       },
       "settings.json: challenges.pointsTable: has 5 thresholds, not 4"},
      {"empty page", [](GameSettings&, ChallengesDesign& d) { d.buttonsPerPage = 0; },
       "challenges.json: buttonsPerPage: is 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameSettings settings;
    settings.challenges.list = {{0, 0, 0, 4, 0}, {1, 0, 1, 4, 2}};
    settings.challenges.pointsTable = {1, 2, 3, 4};
    ChallengesDesign design;
    design.opponents.resize(2);
    // The fresh, unbroken pair must pass first, otherwise the line counted below might not come
    // from breakIt.
    ASSERT_TRUE(design.Check(settings, "settings.json", "challenges.json").empty());
    c.breakIt(settings, design);
    std::vector<std::string> problems = design.Check(settings, "settings.json", "challenges.json");
    // A break must not set off further complaints. Being fatal, this check also guards the use of
    // problems[0].
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(Mentions(problems, c.expected)) << problems[0];
  }
}

TEST(ChallengesDesign, AChallengeIdOffItsPositionIsADesignProblemOfTheSettings) {
  Log log = Quiet();
  GameSettings settings = GameSettings::Load(R"({"challenges": {"list": [
      {"id": 0, "scheme": 0, "opponent": 0, "checkers": 4, "points": 0},
      {"id": 5, "scheme": 0, "opponent": 0, "checkers": 4, "points": 1}],
      "pointsTable": [1, 2, 3, 4], "timeLimit": 1, "moneyReward": 1}})",
                                             "settings.json", log);
  // Loading alone reports this, without a call to Check. Id 0 at position 0 passes, and only the 5
  // at position 1 is named.
  ASSERT_EQ(settings.designProblems.size(), 1u);
  EXPECT_TRUE(Mentions(settings.designProblems, "settings.json: challenges.list[1].id: is 5, not its position"))
      << settings.designProblems[0];
}

TEST(ChallengesDesign, WrongKindsKeepTheDefaultsAndAFileThatIsNotAnObjectHasNoOpponents) {
  Log log = Quiet();
  // Each field falls back on its own: text in place of a number leaves 12, and a title list of one
  // entry leaves the default first title, not "A". The empty opponent still takes a place, which
  // puts X at index 1.
  ChallengesDesign d = ChallengesDesign::Parse(
      R"({"buttonsPerPage": "many", "titles": ["A"], "tips": 3, "opponents": [{}, {"title": "X"}]})", "c.json", log);
  EXPECT_EQ(d.buttonsPerPage, 12);
  EXPECT_EQ(d.titles[0], "Fail");
  EXPECT_EQ(d.tips[1], "TwoStarsTip");
  ASSERT_EQ(d.opponents.size(), 2u);
  EXPECT_EQ(d.opponents[1].title, "X");
  // Valid JSON of the wrong shape and text that is not JSON end the same way: a design comes back,
  // with no opponents.
  EXPECT_TRUE(ChallengesDesign::Parse("[1, 2]", "c.json", log).opponents.empty());
  EXPECT_TRUE(ChallengesDesign::Parse("not json", "c.json", log).opponents.empty());
}
