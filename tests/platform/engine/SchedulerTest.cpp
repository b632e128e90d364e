/*
 * Checks delayed calls by name, coroutine waits and fixed steps against game time that can be
 * slowed to a stop. Caller registers named methods and offers a routine that passes through three
 * kinds of wait; both record their progress in vectors. Time moves only through the seconds handed
 * to Frame, so each expectation follows from adding up frames, multiplied by the time scale where
 * the wait is on game time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

using namespace dd;
using ::testing::ElementsAre;

namespace {
constexpr float kFrame = 0.1f;

struct Caller : Component {
  std::vector<std::string> calls;
  // Invoke, IsInvoking and CancelInvoke work on these registered names. The lambdas capture this,
  // so they are valid only as long as the component stays where it is.
  Caller() {
    RegisterMethod("A", [this] { calls.push_back("A@" + std::to_string(engine().time().frameCount)); });
    RegisterMethod("B", [this] { calls.push_back("B"); CancelInvoke("A"); });
  }
  // The coroutine holds out by reference across its waits, so the vector must live until the
  // routine ends or is dropped.
  Routine Waits(std::vector<std::string>& out) {
    out.push_back("begin");
    co_await WaitForSeconds{0.25f};
    out.push_back("scaled");
    co_await WaitForSecondsRealtime{0.25f};
    out.push_back("realtime");
    co_await NextFrame{};
    out.push_back("end");
  }
};
}  // namespace

// The call is due at 0.25 s. The first frame reaches 0.1 s, ten frozen frames add nothing, and two
// more reach 0.3 s. Frozen frames still count in frameCount: 1 + 10 + 2 gives "A@13".
TEST(Scheduler, DelayedCallsRunOnScaledTimeAndFreezeAtScaleZero) {
  Engine engine({.seed = 1});
  auto& c = engine.CreateGameObject("c").AddComponent<Caller>();
  c.Invoke("A", 0.25f);
  EXPECT_TRUE(c.IsInvoking("A"));
  engine.Frame(kFrame);
  engine.SetTimeScale(0.0f);
  for (int i = 0; i < 10; ++i) engine.Frame(kFrame);
  EXPECT_TRUE(c.calls.empty());
  engine.SetTimeScale(1.0f);
  engine.Frame(kFrame);  // 0.2 s of game time
  engine.Frame(kFrame);  // 0.3 s
  EXPECT_THAT(c.calls, ElementsAre("A@13"));
  EXPECT_FALSE(c.IsInvoking("A"));
}

// Both calls fall due within the one 0.1 s frame. B, due at 0.05 s, runs first and cancels A,
// which must then be skipped although its 0.08 s have passed as well.
TEST(Scheduler, CancelFromAnEarlierCallOfTheSamePassWins) {
  Engine engine({.seed = 1});
  auto& c = engine.CreateGameObject("c").AddComponent<Caller>();
  c.Invoke("B", 0.05f);
  c.Invoke("A", 0.08f);
  engine.Frame(kFrame);
  EXPECT_THAT(c.calls, ElementsAre("B"));
}

TEST(Scheduler, UnknownMethodIsRefusedWithALogLine) {
  // The log sink captures this vector by reference, so it is declared ahead of the engine and
  // outlives it.
  std::vector<std::string> lines;
  Engine engine({.seed = 1, .logSink = [&](Log::Level, const std::string& l) { lines.push_back(l); }});
  auto& c = engine.CreateGameObject("c").AddComponent<Caller>();
  c.Invoke("Nope", 0.0f);
  EXPECT_FALSE(c.IsInvoking("Nope"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Nope"), std::string::npos);
}

TEST(Scheduler, CallsAndRoutinesDieWithTheirObject) {
  Engine engine({.seed = 1});
  auto& c = engine.CreateGameObject("c").AddComponent<Caller>();
  std::vector<std::string> out;
  c.Invoke("A", 0.05f);
  c.StartRoutine(c.Waits(out));
  // "begin" is already in the list, since StartRoutine runs up to the first wait. The frames then
  // pass A's 0.05 s, and the zero pending calls show that it left the queue with its owner.
  engine.Destroy(c.gameObject());
  engine.Frame(kFrame);
  engine.Frame(kFrame);
  EXPECT_THAT(out, ElementsAre("begin"));
  EXPECT_EQ(engine.scheduler().pendingCalls(), 0u);
}

TEST(Scheduler, RoutineWaitsOnScaledThenUnscaledTime) {
  Engine engine({.seed = 1});
  auto& c = engine.CreateGameObject("c").AddComponent<Caller>();
  std::vector<std::string> out;
  c.StartRoutine(c.Waits(out));
  EXPECT_THAT(out, ElementsAre("begin"));  // runs to its first wait at once
  engine.SetTimeScale(0.0f);
  for (int i = 0; i < 5; ++i) engine.Frame(kFrame);
  EXPECT_THAT(out, ElementsAre("begin"));
  engine.SetTimeScale(1.0f);
  // Three frames give 0.3 s of game time, past the 0.25 s wait; the five frozen frames before them
  // counted for nothing.
  for (int i = 0; i < 3; ++i) engine.Frame(kFrame);
  EXPECT_THAT(out, ElementsAre("begin", "scaled"));
  engine.SetTimeScale(0.0f);  // the realtime wait goes on while paused
  // The same 0.3 s now counts unscaled, and the NextFrame wait that follows needs one more frame
  // to reach "end".
  for (int i = 0; i < 3; ++i) engine.Frame(kFrame);
  EXPECT_THAT(out, ElementsAre("begin", "scaled", "realtime"));
  engine.Frame(kFrame);
  EXPECT_THAT(out, ElementsAre("begin", "scaled", "realtime", "end"));
}

TEST(Scheduler, FixedStepsFollowScaledTime) {
  struct Stepper : Component {
    int steps = 0;
    float seen = 0;
    // Inside a fixed step deltaTime is the step length, 1/120 s, not the 0.1 s of the surrounding
    // frame.
    void FixedUpdate() override { ++steps; seen = engine().time().deltaTime; }
  };
  Engine engine({.seed = 1});
  auto& s = engine.CreateGameObject("s").AddComponent<Stepper>();
  engine.Frame(0.0f);  // start
  engine.Frame(0.1f);
  EXPECT_EQ(s.steps, 12);  // 0.1 s at 1/120 s
  EXPECT_FLOAT_EQ(s.seen, 1.0f / 120.0f);
  engine.SetTimeScale(0.0f);
  engine.Frame(0.1f);
  EXPECT_EQ(s.steps, 12);
}

TEST(Scheduler, WaitUntilWithAnOwningCapture) {
  // The predicate owns memory; it must be released exactly once (see the note on
  // WaitUntil about naming the wait).
  struct Waiter : Component {
    bool done = false;
    // ready is taken by value, so the coroutine keeps its own share and does not depend on the
    // caller's variable.
    Routine Run(std::shared_ptr<bool> ready) {
      WaitUntil untilReady{[ready] { return *ready; }};
      co_await untilReady;
      done = true;
    }
  };
  Engine engine({.seed = 1});
  auto& w = engine.CreateGameObject("w").AddComponent<Waiter>();
  auto ready = std::make_shared<bool>(false);
  w.StartRoutine(w.Run(ready));
  engine.Frame(kFrame);
  EXPECT_FALSE(w.done);
  *ready = true;
  engine.Frame(kFrame);
  EXPECT_TRUE(w.done);
  // The parameter and the predicate's capture each held a share. A count of 1 means that both were
  // released, leaving just the local pointer.
  EXPECT_EQ(ready.use_count(), 1);
}
