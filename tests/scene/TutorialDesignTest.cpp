// The designer's tutorial file: the shipped one plays as written, and each thing the
// tutorial cannot play around is refused naming file and field, while a value of the
// wrong kind only falls back to its default.
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "scene/TutorialDesign.h"

using namespace dd;

namespace {

// Its sink drops every line, so the tests that judge only the collected problems add nothing to
// the output.
Log Quiet() {
  return Log([](Log::Level, const std::string&) {});
}

}  // namespace

TEST(TutorialDesign, TheShippedFileTeachesAimingThenTheBooster) {
  Log log = Quiet();
  std::vector<std::string> problems;
  // The macro and the path are adjacent string literals, joined when compiled, so the file comes
  // from the source tree whatever the working directory is.
  TutorialDesign d = TutorialDesign::ParseFile(DD_SOURCE_DIR "/assets/tutorial.json", log, &problems);
  EXPECT_EQ(problems, std::vector<std::string>{});
  using Kind = TutorialDesign::Stage::Kind;
  std::vector<Kind> kinds;
  for (const auto& s : d.stages) kinds.push_back(s.kind);
  // Comparing the whole list pins the number of stages as well as their order; the indices 0 and 3
  // used below are positions in it.
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Info, Kind::Aim, Kind::Info, Kind::Booster}));
  EXPECT_EQ(d.stages[0].title, "TutorialIntroTitle");
  EXPECT_EQ(d.stages[3].message, "TutorialBoosterMessage");
  EXPECT_GT(d.draggingRange.max, d.draggingRange.min);
}

TEST(TutorialDesign, WhatCannotBePlayedIsRefusedNamingTheField) {
  // The text in problem is a fragment to be found in the first reported problem, so a case may
  // give just the part that names the field and value.
  struct Case {
    const char* json;
    const char* problem;  // empty: none
  };
  const Case cases[] = {
      {R"({"stages": [{"kind": "aim", "scheme": {"player": [3], "opponent": [4]}}]})", ""},
      {R"({"stages": [{"kind": "dance"}]})", "tutorial.json: stages[0].kind: is \"dance\""},
      {R"({"stages": [{"kind": "aim", "scheme": {"player": [3], "opponent": []}}]})",
       "tutorial.json: stages[0].scheme: leaves a side empty"},
      {R"({"stages": [{"kind": "booster", "scheme": {"player": [], "opponent": [1]}}]})",
       "tutorial.json: stages[0].scheme: leaves a side empty"},
      // An information stage may show an empty table.
      {R"({"stages": [{"kind": "info", "scheme": {"player": [], "opponent": []}}]})", ""},
      {R"({"stages": [{"kind": "info", "scheme": {"player": [-1], "opponent": []}}]})",
       "tutorial.json: stages[0].scheme.player[0]: is -1, not a spot number from 0"},
      {R"({"stages": [{"kind": "info", "scheme": {"player": ["a"], "opponent": [], "level": 1.5}}]})",
       "stages[0].scheme.player[0]: is \"a\""},
      {R"({"stages": [{"kind": "info", "scheme": {"player": [1], "level": -2}}]})",
       "tutorial.json: stages[0].scheme.level: is -2"},
      {R"({"draggingRange": {"min": 3, "max": 2}, "stages": []})", "tutorial.json: draggingRange: needs 0 < max"},
      {R"({"stages": 4})", "tutorial.json: stages: is missing or not a list"},
      {R"([1, 2])", "tutorial.json: (file): is not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Log log = Quiet();
    std::vector<std::string> problems;
    // The parsed design is dropped because these cases are judged by the problem list alone.
    TutorialDesign::Parse(c.json, "tutorial.json", log, &problems);
    // An empty fragment would be found in any text, so a case that expects no problem has to check
    // that the list itself is empty.
    if (!*c.problem) {
      EXPECT_EQ(problems, std::vector<std::string>{});
      continue;
    }
    // This must stop the test, since front() on an empty vector is undefined.
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems.front().find(c.problem), std::string::npos) << problems.front();
  }
}

// Three values are of the wrong kind: a word for updateDelay, a negative delay and a number for
// title. Each one gives a warning, hence the three counted at the end, and the problem list stays
// empty because none of them makes the file unplayable.
TEST(TutorialDesign, AValueOfTheWrongKindKeepsItsDefault) {
  std::vector<std::string> warnings, problems;
  Log log([&](Log::Level, const std::string& line) { warnings.push_back(line); });
  TutorialDesign d =
      TutorialDesign::Parse(R"({"updateDelay": "soon", "stages": [{"kind": "info", "delay": -3, "title": 7}]})",
                            "tutorial.json", log, &problems);
  EXPECT_EQ(problems, std::vector<std::string>{});
  EXPECT_FLOAT_EQ(d.updateDelay, 1.0f);
  ASSERT_EQ(d.stages.size(), 1u);
  EXPECT_FLOAT_EQ(d.stages[0].delay, 0.0f);
  EXPECT_EQ(d.stages[0].title, "");
  EXPECT_EQ(warnings.size(), 3u);
}
