/*
 * Plays whole bot matches through RunBotVsBot and judges them from outside: by the returned code,
 * the event lines printed and the error text. Play gathers the three into an Outcome, and Small
 * supplies options for a short match. The tests expect 0 for a finished match, 1 for a run that
 * overstepped a time limit and 2 for options refused before any event is printed. Two tests also
 * read the shot vectors back out of the printed lines.
 */
#include "match/BotMatchHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace dd {
namespace {

struct Outcome {
  // Starts at a value no test expects, so an Outcome that was never filled in cannot pass for a
  // result.
  int code = -1;
  std::string out;
  std::string err;
};

Outcome Play(const BotMatchOptions& options) {
  std::ostringstream out, err;
  Outcome r;
  r.code = RunBotVsBot(options, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// Three checkers a side and one round; whatever is not set here keeps the default of
// BotMatchOptions.
BotMatchOptions Small(uint64_t seed) {
  BotMatchOptions o;
  o.seed = seed;
  o.checkers = 3;
  o.rounds = 1;
  return o;
}

TEST(Harness, SameSeedAndOptionsGiveTheSameStory) {
  const Outcome a = Play(Small(7));
  const Outcome b = Play(Small(7));
  ASSERT_EQ(a.code, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  EXPECT_NE(a.out.find("\"event\":\"turn\""), std::string::npos);
  EXPECT_NE(a.out.find("\"event\":\"shot\""), std::string::npos);
  EXPECT_NE(a.out.find("\"event\":\"checker_removed\""), std::string::npos);
  EXPECT_NE(a.out.find("\"event\":\"round_end\""), std::string::npos);
  // Finds the start of the last event. The 22 characters compared are the whole expected prefix,
  // up to the quote that opens the next key, so no other event may follow match_end.
  const size_t last = a.out.rfind("{\"event\":");
  EXPECT_EQ(a.out.compare(last, 22, "{\"event\":\"match_end\",\""), 0) << a.out.substr(last);
  EXPECT_NE(a.out.find("\"state\":\"completed\""), std::string::npos);
  EXPECT_NE(Play(Small(8)).out, a.out);  // the seed does drive the story
}

TEST(Harness, EveryLayoutPlaysToAWinner) {
  // Covers layouts 0 to 8, the same range the refusal message for layout 9 names.
  for (int layout = 0; layout < 9; ++layout) {
    BotMatchOptions o = Small(11);
    o.layout = layout;
    o.checkers = 4;
    const Outcome r = Play(o);
    EXPECT_EQ(r.code, 0) << "layout " << layout << "\n" << r.err;
    EXPECT_NE(r.out.find("\"state\":\"completed\",\"winner\":"), std::string::npos) << "layout " << layout;
  }
}

TEST(Harness, AStuckRunEndsWithAnErrorAndNoWinner) {
  BotMatchOptions o = Small(3);
  o.maxTurnSeconds = 0.2f;  // shorter than any bot's thinking
  const Outcome r = Play(o);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("error: turn 1 did not settle within 0.2 s"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("match_end"), std::string::npos);
  EXPECT_EQ(r.out.find("\"winner\""), std::string::npos);

  // Each further limit starts from fresh options, so the tiny turn limit above does not cause the
  // failure here.
  o = Small(3);
  o.maxRollSeconds = 0.1f;
  EXPECT_EQ(Play(o).code, 1);
  o = Small(3);
  o.maxMatchSeconds = 5.0f;
  EXPECT_EQ(Play(o).code, 1);
}

TEST(Harness, OptionsTheTableCannotHoldAreRefused) {
  struct Case {
    int layout, rounds, checkers;
    const char* message;
  };
  // Each message is a part of the error text. For six rounds the text names a score of 5 and 5,
  // where both sides are one short of six.
  const Case cases[] = {
      {0, 0, 3, "--rounds 0: a match needs at least 1 round"},
      {0, -2, 3, "--rounds -2"},
      {0, 1, 0, "--checkers 0"},
      {9, 1, 3, "--layout 9: the table has layouts 0 to 8"},
      {-1, 1, 3, "--layout -1"},
      {0, 1, 9, "would start off the table"},   // a row of eight fills the width
      {0, 6, 3, "with 5 and 5 round wins"},
      {0, 9, 3, "would start on the other side's row"},  // rows advancing into each other
  };
  for (const Case& c : cases) {
    BotMatchOptions o;
    o.layout = c.layout;
    o.rounds = c.rounds;
    o.checkers = c.checkers;
    const Outcome r = Play(o);
    EXPECT_EQ(r.code, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // Refusal comes before the first event, so nothing of a story is printed.
    EXPECT_TRUE(r.out.empty());
  }
}

TEST(Harness, ShotsArePrintedAsTheyWereStruck) {
  // A bot that asks for three times full strength: the driver cuts it to 1, and the
  // story must say what hit the table.
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "harness-strong-bot";
  std::filesystem::create_directories(dir);
  // The other assets are the shipped ones, so only the bot's tuning differs. Overwriting lets the
  // test run again over a directory left by an earlier run.
  for (const char* file : {"settings.json", "checker.json", "layouts.json"})
    std::filesystem::copy_file(std::filesystem::path(DD_SOURCE_DIR "/assets") / file, dir / file,
                               std::filesystem::copy_options::overwrite_existing);
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // Play reads it. Pinning the force factor to 1 keeps the random spread from altering the
  // strength asked for.
  std::ofstream(dir / "bot.json")
      << R"({"distanceToForce": {"keys": [{"time": 0, "value": 3}, {"time": 20, "value": 3}]},
                                        "accuracy": {"force": {"min": 1, "max": 1}}})";
  BotMatchOptions o = Small(5);
  o.assetsDir = dir.string();
  const Outcome r = Play(o);
  ASSERT_EQ(r.code, 0) << r.err;
  // The three groups capture x, y and z as text; the length of that vector is the strength of the
  // shot.
  const std::regex shot(R"re("event":"shot".*"vector":\[([^,]+),([^,]+),([^\]]+)\])re");
  int shots = 0;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, shot)) continue;
    ++shots;
    const double x = std::stod(m[1]), y = std::stod(m[2]), z = std::stod(m[3]);
    EXPECT_NEAR(std::sqrt(x * x + y * y + z * z), 1.0, 1e-3) << line;
  }
  // Without this, a pattern that matched no line would let the test pass without measuring
  // anything.
  EXPECT_GT(shots, 0);
}

TEST(Harness, TheNaiveOpponentPlaysWholeMatchesAtFullStrength) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    BotMatchOptions o = Small(seed);
    o.opponent = BotMatchHarness::Opponent::Naive;
    const Outcome r = Play(o);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"state\":\"completed\""), std::string::npos);
    // Also asks for side 1, the naive opponent, so the shots of side 0 are skipped. The comma
    // after the 1 keeps a longer number from matching.
    const std::regex shot(R"re("event":"shot".*"side":1,.*"vector":\[([^,]+),([^,]+),([^\]]+)\])re");
    int shots = 0;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (!std::regex_search(line, m, shot)) continue;
      ++shots;
      const double x = std::stod(m[1]), y = std::stod(m[2]), z = std::stod(m[3]);
      EXPECT_NEAR(std::sqrt(x * x + y * y + z * z), 1.0, 1e-3) << line;
    }
    EXPECT_GT(shots, 0) << "seed " << seed;
  }
}

}  // namespace
}  // namespace dd
