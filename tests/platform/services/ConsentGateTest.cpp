/*
 * Checks that a consent question gets one answer through its callback, whether the answer comes
 * from the player, from a forced setting or from a failure. A recording presenter stands in for
 * the screen, and the tests compare what it was told to show with what the callbacks heard,
 * stepping the engine where an answer is due at the next frame.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/services/ConsentGate.h"

namespace dd {
namespace {

struct Screen : ConsentPresenter {
  std::vector<std::string> shown;
  void PresentConsent(const std::string& service, const std::string& name) override {
    shown.push_back(service + ": " + name);
  }
  void DismissConsent() override { shown.push_back("dismissed"); }
};

class ConsentGateTest : public ::testing::Test {
 protected:
  ConsentGateTest() : engine(Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}}) {}
  // The lambda keeps the bare pointer who, so the text must outlive the callback; the tests pass
  // string literals.
  ConsentGate::Callback Record(const char* who) {
    return [this, who](ConsentAnswer a) { heard.push_back(std::string(who) + " " + ConsentAnswerName(a)); };
  }
  Engine engine;
  Screen screen;
  std::vector<std::string> heard;
};

TEST_F(ConsentGateTest, OneQuestionAtATimeEachAnsweredOnce) {
  ConsentGate& gate = ConsentGate::Install(engine);
  gate.SetPresenter(&screen);
  gate.Ask("Facebook", "Ann", Record("first"));
  gate.Ask("Google", "Ann", Record("second"));  // the screen is taken: this one fails
  engine.Frame(1.0f / 30);
  EXPECT_EQ(heard, (std::vector<std::string>{"second fail"}));
  // The player's answer reaches the callback within this call, as no frame runs before the check
  // below. The failure of the second question needed one.
  gate.Answer(ConsentAnswer::Deny);
  gate.Answer(ConsentAnswer::Allow);  // nothing open any more
  EXPECT_EQ(heard, (std::vector<std::string>{"second fail", "first deny"}));
  // The refused question never reached the screen, and the surplus answer did not dismiss it a
  // second time.
  EXPECT_EQ(screen.shown, (std::vector<std::string>{"Facebook: Ann", "dismissed"}));
  // A question whose screen goes away fails rather than waiting forever.
  gate.Ask("Google", "Bo", Record("third"));
  gate.SetPresenter(nullptr);
  engine.Frame(1.0f / 30);
  EXPECT_EQ(heard.back(), "third fail");
  EXPECT_FALSE(gate.asking());
}

TEST_F(ConsentGateTest, AForcedAnswerComesAtTheNextFrameNeverInsideAsk) {
  for (ConsentAnswer forced : {ConsentAnswer::Allow, ConsentAnswer::Deny, ConsentAnswer::Cancel, ConsentAnswer::Fail}) {
    Engine e(Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}});
    ConsentGate& gate = ConsentGate::Install(e, forced);
    // The second call also leaves the forced answer alone: it passes Allow, yet the loop still
    // expects Deny, Cancel or Fail in the later rounds.
    EXPECT_EQ(&ConsentGate::Install(e, ConsentAnswer::Allow), &gate) << "one gate per engine";
    std::vector<ConsentAnswer> got;
    gate.Ask("Facebook", "Ann", [&](ConsentAnswer a) { got.push_back(a); });
    EXPECT_TRUE(got.empty());
    e.Frame(1.0f / 30);
    EXPECT_EQ(got, (std::vector<ConsentAnswer>{forced}));
    EXPECT_EQ(ConsentAnswerNamed(ConsentAnswerName(forced)), forced);
  }
  EXPECT_FALSE(ConsentAnswerNamed("maybe").has_value());
}

}  // namespace
}  // namespace dd
