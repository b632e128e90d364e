/*
 * Exercises a MatchController through a FakeDriver: the shot callback that opening a turn hands
 * out, the report of a match's end, what is forwarded to an observer, and the turn-completed
 * event. The turn tests open a turn, keep the returned callback, call it at a good or bad moment,
 * then compare the result with the driver's recorded shots and the log. An accepted shot uses up
 * the turn, while a bad one is refused with false and leaves the turn open. The later tests
 * replace or destroy the callback, driver or observer and check that nothing stale is reached.
 */
#include "match/MatchController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "match/FakeDriver.h"

namespace dd {
namespace {

using testing_match::FakeDriver;
using testing_match::LoggedEngine;

// `driver` is a reference into `logged`, and members are built in declaration order, so `logged`
// has to stay declared first.
struct MatchControllerTest : ::testing::Test {
  LoggedEngine logged;
  FakeDriver& driver = logged.Driver();

  void SetUp() override {
    driver.Init({}, nullptr);
    driver.NewMatch();
    // Pairs of side and checker number: side 0 has checkers 0 and 1, side 1 has only checker 0.
    driver.inPlay = {{0, 0}, {0, 1}, {1, 0}};
  }
};

TEST_F(MatchControllerTest, TurnCallbackIsAcceptedOnceForACheckerInPlay) {
  auto shoot = driver.OpenTurn(0);
  EXPECT_TRUE(driver.turnOpen());
  EXPECT_EQ(driver.turnSide(), 0);

  EXPECT_TRUE(shoot(1, {0.2f, 0, 0.5f}));
  EXPECT_FALSE(driver.turnOpen());
  ASSERT_EQ(driver.shots.size(), 1u);
  EXPECT_EQ(driver.shots[0].side, 0);
  EXPECT_EQ(driver.shots[0].checker, 1);
  EXPECT_EQ(driver.shots[0].vector, Vector3(0.2f, 0, 0.5f));

  // Checker 0 is in play and the vector is valid, so only the spent turn can be the reason for
  // this refusal.
  EXPECT_FALSE(shoot(0, {0, 0, 1}));
  EXPECT_EQ(driver.shots.size(), 1u);
  EXPECT_TRUE(logged.Logged("Shot of side 0 ignored: its turn is over"));
}

TEST_F(MatchControllerTest, StaleCallbacksAreIgnored) {
  // `after` runs between opening the turn and using its callback; `reason` is the text expected in
  // the log.
  struct Case {
    const char* name;
    std::function<void(FakeDriver&)> after;
    const char* reason;
  };
  // The "own next turn" case shows that a callback belongs to one turn and not to a side: side 0
  // has an open turn again, yet the older callback is still refused.
  const Case cases[] = {
      {"time-out", [](FakeDriver& d) { d.CloseTurn(); }, "its turn is over"},
      {"other side's turn", [](FakeDriver& d) { d.OpenTurn(1); }, "its turn is over"},
      {"own next turn", [](FakeDriver& d) { d.OpenTurn(0); }, "its turn is over"},
      {"match finished", [](FakeDriver& d) { d.FinishMatch(MatchController::State::Completed); }, "the match is over"},
      {"new match", [](FakeDriver& d) {
         d.Init({}, nullptr);
         d.OpenTurn(0);
       }, "its turn is over"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have finished the match or left another turn open, so each case starts
    // from a fresh Init with empty records.
    driver.Init({}, nullptr);
    driver.shots.clear();
    logged.lines.clear();
    auto stale = driver.OpenTurn(0);
    c.after(driver);
    EXPECT_FALSE(stale(0, {0, 0, 1}));
    EXPECT_TRUE(driver.shots.empty());
    EXPECT_TRUE(logged.Logged(c.reason));
  }
}

TEST_F(MatchControllerTest, BadShotsAreRefusedAndLeaveTheTurnOpen) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    int checker;
    Vector3 shot;
    const char* reason;
  };
  // The first three put a non-finite value in x, z and y in turn. The last two carry a good
  // vector, so only the checker number can be at fault.
  const Case cases[] = {
      {1, {nan, 0, 0}, "not finite"},
      {1, {0, 0, -inf}, "not finite"},
      {0, {0, inf, 0}, "not finite"},
      {5, {0, 0, 1}, "checker 5 is not in play"},
      {-1, {0, 0, 1}, "checker -1 is not in play"},
  };
  // One callback serves the whole test: the shot accepted at the end proves that none of the
  // refusals used up the turn.
  auto shoot = driver.OpenTurn(0);
  for (const Case& c : cases) {
    logged.lines.clear();
    EXPECT_FALSE(shoot(c.checker, c.shot));
    EXPECT_TRUE(logged.Logged(c.reason)) << c.reason;
  }
  // Side 1 still has a checker 0: the number alone does not let side 0 shoot with it.
  driver.inPlay.erase({0, 0});
  EXPECT_FALSE(shoot(0, {0, 0, 1}));
  EXPECT_TRUE(driver.shots.empty());
  EXPECT_TRUE(driver.turnOpen());
  EXPECT_TRUE(shoot(1, {0, 0, 1}));
}

TEST_F(MatchControllerTest, StrengthAboveFullIsCutToFull) {
  // About 0.7071, the size of x and z in a unit vector that lies halfway between two axes.
  const float h = std::sqrt(0.5f);
  // Pairs of given and expected shot. A vector longer than 1 keeps its direction and gets length
  // 1: {3, 0, 4} has length 5 and becomes {0.6, 0, 0.8}. In the last pair 2e38 squared is 4e76,
  // beyond the float maximum of about 3.4e38, so dividing by a length computed in plain floats
  // would give zero.
  const std::pair<Vector3, Vector3> cases[] = {
      {{0.3f, 0, 0.4f}, {0.3f, 0, 0.4f}},  // within full strength: untouched
      {{3, 0, 4}, {0.6f, 0, 0.8f}},
      {{0, 0, 1e30f}, {0, 0, 1}},
      {{-2e38f, 0, 2e38f}, {-h, 0, h}},  // its squared length overflows a float
  };
  for (auto [shot, expected] : cases) {
    driver.shots.clear();
    // An accepted shot closes its turn, so every pair needs a newly opened one.
    ASSERT_TRUE(driver.OpenTurn(0)(0, shot));
    Vector3 got = driver.shots.at(0).vector;
    EXPECT_NEAR(got.x, expected.x, 1e-5f);
    EXPECT_NEAR(got.y, expected.y, 1e-5f);
    EXPECT_NEAR(got.z, expected.z, 1e-5f);
  }
}

TEST_F(MatchControllerTest, ACallFromInsideTheStrikeIsRefused) {
  Player::ShotCallback shoot = driver.OpenTurn(0);
  // Starts as true so that the check below fails both when the inner call is accepted and when the
  // hook never runs.
  bool inner = true;
  driver.duringShot = [&] { inner = shoot(0, {0, 0, 1}); };
  EXPECT_TRUE(shoot(1, {0, 0, 1}));
  EXPECT_FALSE(inner);
  EXPECT_EQ(driver.shots.size(), 1u);
}

TEST_F(MatchControllerTest, CallbackOfADestroyedDriverDoesNothing) {
  auto shoot = driver.OpenTurn(0);
  logged.engine.Destroy(driver.gameObject());
  EXPECT_FALSE(shoot(0, {0, 0, 1}));
}

TEST_F(MatchControllerTest, ModeHearsTheEndOnceWithTheMatchItEnded) {
  int calls = 0;
  size_t reportedRounds = 0;
  MatchController::State reported{};
  // The lambda writes to a capture after Init has replaced the stored callback, so the driver must
  // keep the running function alive until it returns. `m` must likewise still be the ended match
  // after NewMatch: 2 rounds, not 0.
  driver.Init({}, [&](MatchController::State s, const Match& m) {
    ++calls;
    reported = s;
    // A restart starts the next match from inside the callback.
    driver.Init({}, nullptr);
    driver.NewMatch();
    reportedRounds = m.rounds.size();
  });
  // FinishRound on a match without rounds creates one, and StartRound adds the second, which makes
  // the 2 rounds reported.
  driver.NewMatch().FinishRound(1);
  driver.match()->StartRound(0);
  driver.FinishMatch(MatchController::State::Restarted);
  // The restart has put a null callback in place, so this end is not reported and `calls` stays 1.
  driver.FinishMatch(MatchController::State::Aborted);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(reported, MatchController::State::Restarted);
  EXPECT_EQ(reportedRounds, 2u);
  EXPECT_TRUE(driver.match()->rounds.empty());
  EXPECT_TRUE(driver.matchFinished());
}

struct RecordingObserver : MatchObserver {
  std::vector<std::string> heard;
  void StartTurn(Player& p) override { heard.push_back("turn " + std::to_string(p.id)); }
  void FinishTurn(Checker&) override { heard.push_back("shot"); }
  void RoundComplete(const Match::Round& r) override { heard.push_back("round " + std::to_string(r.winner())); }
  void MatchComplete(const Match& m) override { heard.push_back("match " + std::to_string(m.GetWinner())); }
  void MatchAbort(const Match& m) override { heard.push_back("abort " + std::to_string(m.rounds.size())); }
};

TEST_F(MatchControllerTest, ObserverHearsWhatTheDriverForwards) {
  RecordingObserver observer;
  driver.Init({}, nullptr, &observer);
  Match& m = driver.NewMatch();
  Player side(1);
  driver.StartTurn(side);
  m.StartRound(1);
  driver.RoundComplete(m.FinishRound(Match::Round::draw));
  // This round is never passed to RoundComplete, so it shows only in the match's own figures:
  // winner 1, since the draw counts for nobody, and 2 rounds.
  m.StartRound(0);
  m.FinishRound(1);
  driver.MatchComplete(m);
  driver.MatchAbort(m);
  EXPECT_EQ(observer.heard, (std::vector<std::string>{"turn 1", "round -1", "match 1", "abort 2"}));

  // Without an observer the forwarders are quiet.
  driver.Init({}, nullptr);
  EXPECT_EQ(driver.observer(), nullptr);
  driver.StartTurn(side);
  EXPECT_EQ(observer.heard.size(), 4u);
}

// A mode component that follows the match and may be destroyed before the driver.
struct ModeComponent : Component, RecordingObserver {};

TEST_F(MatchControllerTest, ObserverThatIsDestroyedReadsAsNone) {
  auto& mode = logged.engine.CreateGameObject("Mode").AddComponent<ModeComponent>();
  driver.Init({}, nullptr, &mode);
  EXPECT_EQ(driver.observer(), &mode);
  logged.engine.Destroy(mode.gameObject());
  // The observer has to read as null right after Destroy, before another frame has run.
  EXPECT_EQ(driver.observer(), nullptr);
  Player side(0);
  driver.StartTurn(side);  // must not reach the destroyed mode
  EXPECT_TRUE(mode.heard.empty());
  logged.engine.Frame(1.0f / 30);
  EXPECT_EQ(driver.observer(), nullptr);
}

TEST_F(MatchControllerTest, TurnCompletedIsAMulticastEvent) {
  int a = 0, b = 0;
  driver.onTurnCompleted.Subscribe([&] { ++a; });
  // The token removes just this subscriber: `a` hears both events, `b` only the first.
  auto token = driver.onTurnCompleted.Subscribe([&] { ++b; });
  driver.TurnCompleted();
  driver.onTurnCompleted.Unsubscribe(token);
  driver.TurnCompleted();
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
}

}  // namespace
}  // namespace dd
