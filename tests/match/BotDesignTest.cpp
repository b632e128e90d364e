/*
 * Checks that bot tuning read from JSON replaces the built-in values field by field, and that a
 * field which cannot be used is named in the log while its default stays. A test parses a text or
 * a file through Logged, whose engine collects its log lines, then looks at both the resulting
 * BotDesign and those lines. A default-constructed BotDesign serves as the yardstick for the
 * built-in tuning. One test goes a step further and applies the parsed design to a live
 * BotController.
 */
#include "match/BotDesign.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

using namespace dd;

namespace {

struct Logged {
  std::vector<std::string> lines;
  // The sink holds this object's address, so a Logged has to stay where it was built. The lines
  // are declared ahead of the engine so that they exist before it can log and are destroyed after
  // it.
  Engine engine{Engine::Options{.seed = 1, .logSink = [this](Log::Level, const std::string& l) { lines.push_back(l); }}};

  BotDesign Parse(const std::string& text) { return BotDesign::Parse(text, "bot.json", engine.log()); }
  bool Has(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

// Compares with exact equality, floats included. The ASSERT on the key counts leaves only this
// function, which keeps the loop from indexing past a shorter list; the calling test carries on.
void ExpectSameTuning(const BotDesign& a, const BotDesign& b) {
  EXPECT_EQ(a.title, b.title);
  EXPECT_EQ(a.calculateDelay, b.calculateDelay);
  EXPECT_EQ(a.accuracy.angle, b.accuracy.angle);
  EXPECT_EQ(a.accuracy.option.min, b.accuracy.option.min);
  EXPECT_EQ(a.accuracy.option.max, b.accuracy.option.max);
  EXPECT_EQ(a.accuracy.force, b.accuracy.force);
  ASSERT_EQ(a.distanceToForce.keys.size(), b.distanceToForce.keys.size());
  for (size_t i = 0; i < a.distanceToForce.keys.size(); ++i) {
    const Keyframe &x = a.distanceToForce.keys[i], &y = b.distanceToForce.keys[i];
    EXPECT_EQ(x.time, y.time);
    EXPECT_EQ(x.value, y.value);
    EXPECT_EQ(x.inTangent, y.inTangent);
    EXPECT_EQ(x.outTangent, y.outTangent);
  }
}

// The shipped file holds exactly the built-in tuning, to the bit, so seeded matches
// play the same whether it is read or missing.
TEST(BotDesign, ShippedFileLoadsCleanAndMatchesTheBuiltInTuning) {
  Logged log;
  BotDesign d = BotDesign::ParseFile(std::string(DD_SOURCE_DIR) + "/assets/bot.json", log.engine.log());
  // The streamed part is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  ExpectSameTuning(d, BotDesign{});
}

TEST(BotDesign, FieldsAreReadAndApplied) {
  Logged log;
  // The key at time 10 is listed before the one at time 0, so the Evaluate checks below would fail
  // if file order were kept. The title has to be there, because leaving it out is itself logged.
  BotDesign d = log.Parse(R"({"title":"Ace","calculateDelay":{"min":0.2,"max":0.5},
      "distanceToForce":{"keys":[{"time":10,"value":0.9},{"time":0,"value":0.3,"outTangent":0.06}]},
      "accuracy":{"angle":{"min":-1,"max":1},"option":{"min":1,"max":4},"force":{"min":0.95,"max":1.05}}})");
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  Engine engine(Engine::Options{.seed = 1});
  auto& bot = engine.CreateGameObject("Bot").AddComponent<BotController>();
  d.Apply(bot);
  EXPECT_EQ(bot.title, "Ace");
  EXPECT_EQ(bot.calculateDelay, (Range::Float{0.2f, 0.5f}));
  EXPECT_EQ(bot.accuracy.angle, (Range::Float{-1.0f, 1.0f}));
  EXPECT_EQ(bot.accuracy.option.max, 4);
  EXPECT_EQ(bot.accuracy.force, (Range::Float{0.95f, 1.05f}));
  EXPECT_FLOAT_EQ(bot.distanceToForce.Evaluate(0.0f), 0.3f);  // keys sorted by time
  EXPECT_FLOAT_EQ(bot.distanceToForce.Evaluate(10.0f), 0.9f);
}

TEST(BotDesign, BadFieldsAreNamedAndKeepTheirDefaults) {
  const BotDesign base;
  // Each predicate looks only at the field its case is about. The texts leave out other fields
  // too, so further lines may be logged beside the expected one.
  auto delayKept = [&](const BotDesign& d) { return d.calculateDelay == base.calculateDelay; };
  auto optionKept = [&](const BotDesign& d) {
    return d.accuracy.option.min == base.accuracy.option.min && d.accuracy.option.max == base.accuracy.option.max;
  };
  auto curveKept = [&](const BotDesign& d) {
    const auto& keys = d.distanceToForce.keys;
    // The counts are compared first, so the last keys are read only when both lists have the same
    // length.
    return keys.size() == base.distanceToForce.keys.size() && keys.back().time == base.distanceToForce.keys.back().time;
  };
  struct Case {
    const char* json;
    // A part of one logged line, not the whole line, so "not a" matches however the sentence goes
    // on.
    const char* named;
    std::function<bool(const BotDesign&)> kept;
  };
  // A range is taken whole or not at all: a min of 0.1 without a max leaves the default pair
  // untouched. The number 1e300 is fine as a double but far above the largest float, about 3.4e38,
  // hence "out of range".
  const Case cases[] = {
      {R"({"calculateDelay":{"min":0.2,"max":0.5}})", "bot.json: title: missing",
       [](const BotDesign& d) { return d.calculateDelay == Range::Float{0.2f, 0.5f}; }},  // the rest still read
      {R"({"title":7})", "bot.json: title: not a text", [&](const BotDesign& d) { return d.title == base.title; }},
      {R"({"calculateDelay":"fast"})", "bot.json: calculateDelay: not a", delayKept},
      {R"({"calculateDelay":{"min":0.1}})", "bot.json: calculateDelay.max: missing", delayKept},
      {R"({"calculateDelay":{"min":-1,"max":1}})", "bot.json: calculateDelay.min: must be at least 0", delayKept},
      {R"({"calculateDelay":{"min":0.1,"max":1e300}})", "bot.json: calculateDelay.max: out of range", delayKept},
      {R"({"distanceToForce":{"keys":[]}})", "bot.json: distanceToForce: not a curve", curveKept},
      {R"({"distanceToForce":{"keys":[{"time":3,"value":1},{"time":"x","value":1}]}})",
       "bot.json: distanceToForce.keys.time: not a number", curveKept},
      {R"({"accuracy":[1,2]})", "bot.json: accuracy: not an object", optionKept},
      {R"({"accuracy":{"option":{"min":0,"max":2}}})", "bot.json: accuracy.option.min: must be at least 1", optionKept},
      {R"({"accuracy":{"option":{"min":1,"max":2.5}}})", "bot.json: accuracy.option.max: must be a whole number",
       optionKept},
      {R"({"accuracy":{"force":{"min":true,"max":1}}})", "bot.json: accuracy.force.min: not a number",
       [&](const BotDesign& d) { return d.accuracy.force == base.accuracy.force; }},
      {"[1,2,3]", "bot.json: not a JSON object", delayKept},
      {"{not json", "bot.json: not a JSON object", curveKept},
  };
  for (const Case& c : cases) {
    // A new log for each case, so a line from an earlier text cannot satisfy a later one.
    Logged log;
    BotDesign d = log.Parse(c.json);
    EXPECT_TRUE(log.Has(c.named)) << c.json << "\n" << (log.lines.empty() ? "(no lines)" : log.lines.front());
    EXPECT_TRUE(c.kept(d)) << c.json;
  }
}

TEST(BotDesign, UnreadableFileGivesTheBuiltInTuning) {
  Logged log;
  BotDesign d = BotDesign::ParseFile("/nonexistent/bot.json", log.engine.log());
  EXPECT_TRUE(log.Has("/nonexistent/bot.json: cannot be read"));
  ExpectSameTuning(d, BotDesign{});
}

}  // namespace
