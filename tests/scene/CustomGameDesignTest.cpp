// The designer's custom game file and the rules the custom game relies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "scene/CustomGameDesign.h"
#include "shell/GameSettings.h"

using namespace dd;

namespace {
// Two table-driven tests feed CustomGameDesign literal JSON and hand-filled settings, then compare
// the problem lines that come back. Parse returns a design and puts its problems in the vector
// passed by pointer, while Check takes a GameSettings and returns its problems directly. In both
// tests the number of lines must match exactly and their order counts, but each line only has to
// contain the expected fragment. What Parse logs goes to a sink that drops it, so only the problem
// lists are judged.
Log quiet{[](Log::Level, const std::string&) {}};
}  // namespace

TEST(CustomGameDesignTest, SidesAndTheLayoutAreReadAndWhatCannotBePlayedIsAProblemNamingTheField) {
  using Kind = CustomGameDesign::Kind;
  struct Case {
    const char* json;
    std::vector<Kind> kinds;
    int scheme;
    std::vector<std::string> problems;  // each expected somewhere in its own line
  };
  // A side whose kind cannot be used is dropped and the others stay, so "robot" followed by "bot"
  // leaves one side. Emptiness is judged after the dropping: [3] loses its only entry and gives
  // two lines, the missing kind first and then the empty list.
  const Case cases[] = {
      {R"({"scheme": 4, "sides": [{"kind": "bot", "title": "Bot"}, {"kind": "human", "title": "Human"}]})",
       {Kind::Bot, Kind::Human},
       4,
       {}},
      // A missing title takes the kind's own; a missing layout the idle table's.
      {R"({"sides": [{"kind": "human"}]})", {Kind::Human}, 0, {}},
      {R"({"scheme": 2, "sides": []})", {}, 2, {"custom.json: sides is empty"}},
      {R"({"scheme": 2})", {}, 2, {"custom.json: sides is missing"}},
      {R"({"sides": [{"kind": "robot"}, {"kind": "bot"}]})",
       {Kind::Bot},
       0,
       {"custom.json: sides[0].kind is \"robot\""}},
      {R"({"sides": [3]})", {}, 0, {"custom.json: sides[0].kind is missing", "custom.json: sides is empty"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::vector<std::string> problems;
    CustomGameDesign d = CustomGameDesign::Parse(c.json, "custom.json", quiet, &problems);
    std::vector<Kind> kinds;
    for (const auto& side : d.sides) kinds.push_back(side.kind);
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_EQ(d.scheme, c.scheme);
    // Has to stop the test on a mismatch: the loop below indexes c.problems by the position in
    // problems, and a surplus line would read past its end.
    ASSERT_EQ(problems.size(), c.problems.size());
    for (size_t i = 0; i < problems.size(); ++i)
      EXPECT_NE(problems[i].find(c.problems[i]), std::string::npos) << problems[i];
  }
  // Text that is no design at all keeps the built-in one whole: a person and the computer.
  std::vector<std::string> problems;
  // The array is never closed, so this fails as JSON before any field is looked at. The problem
  // list stays empty, so that list alone does not tell a caller that the built-in design was used.
  CustomGameDesign d = CustomGameDesign::Parse("[1,", "custom.json", quiet, &problems);
  EXPECT_EQ(d.sides.size(), 2u);
  EXPECT_TRUE(problems.empty());
}

TEST(CustomGameDesignTest, RoundCountsAndCheckersMustLetAMatchBePlayed) {
  struct Case {
    std::vector<int32_t> rounds;
    int32_t checkers;
    std::vector<std::string> problems;
  };
  // The index in a line is the zero-based position in rounds, so {1, 0, 5} names rounds[1]. The
  // last case breaks both fields and expects both lines, rounds before checkers: the check does
  // not stop at the first problem.
  const Case cases[] = {
      {{1, 3, 5}, 6, {}},
      {{1}, 1, {}},
      {{}, 6, {"s.json: customGame.rounds is empty"}},
      {{1, 0, 5}, 6, {"s.json: customGame.rounds[1] is 0"}},
      {{-2, 3}, 0, {"s.json: customGame.rounds[0] is -2", "s.json: customGame.checkers is 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rounds.size() << " counts, " << c.checkers << " checkers");
    GameSettings settings;
    settings.customGame.rounds = c.rounds;
    settings.customGame.checkers = c.checkers;
    std::vector<std::string> problems = CustomGameDesign::Check(settings, "s.json");
    ASSERT_EQ(problems.size(), c.problems.size());
    for (size_t i = 0; i < problems.size(); ++i)
      EXPECT_NE(problems[i].find(c.problems[i]), std::string::npos) << problems[i];
  }
}
