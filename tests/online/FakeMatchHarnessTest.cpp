/*
 * Runs complete matches through FakeMatchHarness and judges them by the event lines it prints, one
 * JSON object to a line. Play sets the options, captures both streams and returns the output;
 * Lines, Is and Field take that text apart without a JSON parser. The tests check the order and
 * pairing of events, that a seed fixes the output, and that an unknown layout is turned down.
 */
#include "online/FakeMatchHarness.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace dd {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // No extra line comes after the final newline, so back() is the last event and not an empty
  // string.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool Is(const std::string& line, const std::string& event) {
  // The event has to be the first key. The closing quote is part of the prefix, so a longer name
  // that begins with the same letters does not match.
  return line.rfind("{\"event\":\"" + event + "\"", 0) == 0;
}

// The number after "key": in a line, or empty.
std::string Field(const std::string& line, const std::string& key) {
  const size_t at = line.find("\"" + key + "\":");
  if (at == std::string::npos) return {};
  // The 3 covers two quotes and a colon. In {"a":1,"winner":0} the value starts 9 characters after
  // the opening quote of winner and ends before the brace, giving 0.
  const size_t from = at + key.size() + 3;
  return line.substr(from, line.find_first_of(",}", from) - from);
}

std::string Play(int layout, uint64_t seed, int* code = nullptr) {
  FakeMatchHarness::Options options;
  options.layout = layout;
  options.seed = seed;
  options.assetsDir = DD_SOURCE_DIR "/assets";
  std::ostringstream out, errors;
  const int result = FakeMatchHarness::Run(options, out, errors);
  if (code) *code = result;
  // A logged error fails the test without stopping it, and the output is still returned.
  EXPECT_EQ(errors.str().find("log error"), std::string::npos) << errors.str();
  return out.str();
}

// Classic rows, obstacles, and a level with moving parts and mines.
TEST(FakeMatchHarness, WholeMatchesEndWithOneWinnerAndEveryTurnClosed) {
  for (int layout : {0, 3, 6}) {
    SCOPED_TRACE(layout);
    int code = -1;
    const std::vector<std::string> lines = Lines(Play(layout, 11, &code));
    EXPECT_EQ(code, FakeMatchHarness::kDone);
    // Guards the fixed positions read below, such as lines[1] and the last line but one.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_TRUE(Is(lines[0], "match_ready"));
    EXPECT_NE(lines[0].find("\"driver\":\"fake\""), std::string::npos);
    EXPECT_TRUE(Is(lines[1], "match_start"));
    EXPECT_TRUE(Is(lines.back(), "match_end"));
    EXPECT_NE(lines.back().find("\"state\":\"completed\""), std::string::npos) << lines.back();
    const std::string winner = Field(lines.back(), "winner");
    EXPECT_TRUE(winner == "0" || winner == "1") << lines.back();
    // Every turn that started ended before the next began; the last one decided.
    int open = 0, turns = 0;
    for (const std::string& line : lines) {
      // The count moves between 0 and 1: two starts in a row, or an end without a start, fail at
      // the line concerned.
      if (Is(line, "turn_start")) {
        EXPECT_EQ(open, 0) << line;
        ++open;
        ++turns;
      } else if (Is(line, "turn_end")) {
        EXPECT_EQ(open, 1) << line;
        --open;
      }
    }
    EXPECT_GT(turns, 0);
    EXPECT_EQ(open, 0);
    EXPECT_TRUE(Is(lines[lines.size() - 2], "round_end")) << "one decisive round";
    EXPECT_EQ(Field(lines[lines.size() - 2], "winner"), winner);
  }
}

TEST(FakeMatchHarness, TheSameSeedTellsTheSameStoryAndAnotherSeedAnother) {
  const std::string first = Play(1, 5);
  EXPECT_EQ(Play(1, 5), first);
  EXPECT_NE(Play(1, 6), first);
}

TEST(FakeMatchHarness, ALayoutTheTableDoesNotHaveIsBadInput) {
  FakeMatchHarness::Options options;
  options.layout = 99;
  options.assetsDir = DD_SOURCE_DIR "/assets";
  std::ostringstream out, errors;
  EXPECT_EQ(FakeMatchHarness::Run(options, out, errors), FakeMatchHarness::kBadInput);
  EXPECT_NE(errors.str().find("--layout 99"), std::string::npos) << errors.str();
  // The layout is refused before an event is written, so a reader never sees a half-told match.
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
}  // namespace dd
