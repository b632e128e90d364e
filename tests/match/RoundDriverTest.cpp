#include "match/RoundDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MatchSides.h"
#include "match/BotMatchHarness.h"
#include "match/Timer.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "table/Checker.h"
#include "table/Playground.h"

namespace dd {
namespace {

using testing_match::HandSide;
using testing_match::Notes;
using Kind = TurnJudge::Outcome::Kind;

// A driver shaped as a networked one: one decisive round, a menu that never pauses,
// the turn's outcome judged a turn delay after the rest and "sent" (kept in `sent`)
// instead of applied; what arrives back is applied with Receive, as both devices do.
// A decided match releases the driver at once and reports after the round delay.
class RelayDriver : public RoundDriver {
 public:
  float turnDelay = 0.5f;
  // The side this device plays; the other side's turns are followed, not armed. -1:
  // both sides play here.
  int self = -1;
  std::vector<TurnJudge::Outcome> sent;

  RelayDriver() : RoundDriver("RelayDriver", Choices{.pauses = false, .roundsToWin = 1}) {}

  void Init(const Config& config, Ref<Playground> table, Callback callback, Players sides, MatchObserver* observer,
            int first) {
    BeginMatch(config, table, std::move(callback), std::move(sides), observer, false);
    if (!AcceptMatch()) return;
    SetMenuShown(true);
    StartRound(first);
  }
  void Receive(const TurnJudge::Outcome& outcome) { Apply(outcome); }
  // Open, so a test can ask for a turn's outcome again.
  void OnTurnComplete() override {
    if (roundCompleted() || !ClaimDecision()) return;
    sent.push_back(JudgeTurn());
    TurnCompleted();
  }

 protected:
  void NextTurn() override {
    const int side = match()->round()->player;
    if (self < 0 || side == self) return ArmTurn(side);
    NewTurn();
    StartTurn(*players()[static_cast<size_t>(side)]);
  }
  // The follower counts a checker out as soon as the stream takes it off, and leaves
  // deciding to the shooter.
  void OnCheckerLeft(Checker& checker, bool thisRound) override {
    if (self < 0 || match()->round()->player == self) return RoundDriver::OnCheckerLeft(checker, thisRound);
    if (thisRound) pieces().Drop(checker);
    CheckerRemoved(checker);
  }
  void OnRested() override { Invoke("OnTurnComplete", turnDelay); }
  void OnTurnTimedOut() override {
    players()[static_cast<size_t>(match()->round()->player)]->FinishTurn();
    if (ClaimDecision()) sent.push_back({Kind::NextTurn, Match::Opponent(match()->round()->player)});
  }
  void OnMatchDecided() override { Release(); }
};

class RoundDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PhysicsWorld::Install(engine);
    PlaygroundDesign design;
    design.layouts.push_back(PlaygroundDesign::DefaultClassic());
    board = &BotMatchHarness::BuildTable(engine, design, CheckerTemplate::Design{});
    GameObject& go = engine.CreateGameObject("Driver");
    driver = &go.AddComponent<RelayDriver>();
    driver->timer = &go.AddComponent<Timer>();
    config.force.curve = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    config.force.multiplier = 100.0f;
    config.checkers = 3;
    config.rounds = 3;  // plays no part: one round decides
  }
  void Start(int first = 0) {
    driver->Init(
        config, board, [this](MatchController::State s, const Match&) { results.push_back(s); },
        {sides[0].player, sides[1].player}, &notes, first);
  }
  void Step(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 30.0f + 0.5f); ++i) engine.Frame(1.0f / 30);
  }
  void KnockOut(int side, std::vector<int> ids) {
    for (int id : ids) {
      Checker* c = driver->GetChecker(side, id);
      ASSERT_NE(c, nullptr);
      c->Move({0.0f, 0.5f, 30.0f}, Quaternion::identity());
    }
  }
  // The side in turn strikes without force, the named checkers leave during the
  // shot, and the table rests; the outcome follows a turn delay later.
  void Shot(int side, std::vector<int> own, std::vector<int> theirs) {
    ASSERT_TRUE(sides[side].shoot(driver->GetCheckers(side).front()->id, Vector3::zero()));
    KnockOut(side, own);
    KnockOut(Match::Opponent(side), theirs);
    Step(driver->updateDelay + 0.1f);
    ASSERT_FALSE(driver->inAction());
  }

  Engine engine{Engine::Options{.seed = 3}};
  Playground* board = nullptr;
  RelayDriver* driver = nullptr;
  MatchController::Config config;
  HandSide sides[2] = {HandSide(0), HandSide(1)};
  Notes notes;
  std::vector<MatchController::State> results;
};

TEST_F(RoundDriverTest, TheShooterJudgesOnceAndAppliesOnlyWhatComesBack) {
  Start(0);
  Shot(0, {}, {1});
  EXPECT_TRUE(driver->sent.empty());  // the turn delay
  Step(driver->turnDelay);
  ASSERT_EQ(driver->sent.size(), 1u);
  EXPECT_EQ(driver->sent[0], (TurnJudge::Outcome{Kind::NextTurn, 0}));
  EXPECT_TRUE(driver->turnDecided());
  EXPECT_EQ(driver->GetCheckers(1).size(), 2u);  // swept on the shooter
  // Nothing more is decided for this turn, however often its outcome is asked for.
  driver->OnTurnComplete();
  EXPECT_EQ(driver->sent.size(), 1u);
  EXPECT_EQ(sides[0].turns, 1);  // nothing applied before it comes back

  driver->Receive(driver->sent[0]);
  EXPECT_EQ(sides[0].turns, 2);
  EXPECT_FALSE(driver->turnDecided());  // a new turn, a new decision
  Shot(0, {}, {});
  Step(driver->turnDelay);
  ASSERT_EQ(driver->sent.size(), 2u);
  EXPECT_EQ(driver->sent[1], (TurnJudge::Outcome{Kind::NextTurn, 1}));
}

TEST_F(RoundDriverTest, TheFollowerNeverJudgesAndAppliesWhatTheShooterSent) {
  driver->self = 1;
  Start(0);
  EXPECT_EQ(sides[0].turns, 0);  // the other device's turn: nobody here is armed
  EXPECT_FALSE(driver->turnOpen());
  EXPECT_EQ(notes.seen.back(), "turn 0");
  std::vector<int> removed;
  driver->onCheckerRemoved.Subscribe([&](Checker& c) { removed.push_back(c.type()); });
  KnockOut(1, {0});  // the stream takes one of ours off
  EXPECT_EQ(removed, (std::vector<int>{1}));
  EXPECT_EQ(driver->GetCheckers(1).size(), 2u);
  Step(5.0f);
  EXPECT_TRUE(driver->sent.empty());

  driver->Receive({Kind::NextTurn, 0});  // the shooter goes again
  EXPECT_EQ(sides[0].turns, 0);
  KnockOut(1, {1, 2});  // its last piece leaves: still the shooter's to decide
  EXPECT_FALSE(driver->roundCompleted());
  driver->Receive({Kind::Won, 0});
  EXPECT_TRUE(driver->decided());
  EXPECT_EQ(driver->match()->round()->checkers, 3);
  EXPECT_TRUE(driver->sent.empty());
}

TEST_F(RoundDriverTest, ATimeOutIsOneDecisionToo) {
  config.timeLimit = 1.0f;
  Start(1);
  Step(1.1f);
  ASSERT_EQ(driver->sent.size(), 1u);
  EXPECT_EQ(driver->sent[0], (TurnJudge::Outcome{Kind::NextTurn, 0}));
  EXPECT_TRUE(sides[1].Heard("timeout"));
  EXPECT_FALSE(driver->turnOpen());
  Step(3.0f);
  EXPECT_EQ(driver->sent.size(), 1u);  // the timer fired once
}

TEST_F(RoundDriverTest, OneRoundDecidesAndADrawnRoundIsReplayed) {
  Start(0);
  Shot(0, {0, 1, 2}, {0, 1, 2});
  Step(driver->turnDelay);
  ASSERT_EQ(driver->sent.size(), 1u);
  EXPECT_EQ(driver->sent[0].kind, Kind::Draw);
  driver->Receive(driver->sent[0]);
  EXPECT_TRUE(sides[1].Heard("round over"));
  Step(driver->roundDelay + 0.1f);
  ASSERT_EQ(driver->match()->rounds.size(), 2u);
  EXPECT_EQ(driver->match()->round()->start, 1);

  Shot(1, {}, {0, 1, 2});
  Step(driver->turnDelay);
  ASSERT_EQ(driver->sent.size(), 2u);
  EXPECT_EQ(driver->sent[1], (TurnJudge::Outcome{Kind::Won, 1}));
  driver->Receive(driver->sent[1]);
  // One win of the three asked for ends it; the driver lets go at once ...
  EXPECT_TRUE(driver->decided());
  EXPECT_TRUE(driver->finished());
  EXPECT_TRUE(sides[0].Heard("match over"));
  EXPECT_TRUE(results.empty());
  // ... and reports after the round delay, once.
  Step(driver->roundDelay + 0.1f);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], MatchController::State::Completed);
  driver->FinishMatch(MatchController::State::Aborted);
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(RoundDriverTest, ReleaseCancelsThePendingOutcomeAndNextRound) {
  struct Case {
    const char* what;
    bool draw;  // released in the draw's round delay, else in the turn delay
  };
  for (const Case& c : {Case{"turn delay", false}, Case{"round delay", true}}) {
    SCOPED_TRACE(c.what);
    results.clear();
    driver->sent.clear();
    Start(0);
    if (c.draw) {
      Shot(0, {0, 1, 2}, {0, 1, 2});
      Step(driver->turnDelay);
      ASSERT_EQ(driver->sent.size(), 1u);
      driver->Receive(driver->sent[0]);
    } else {
      Shot(0, {}, {0});
    }
    const size_t sent = driver->sent.size();
    driver->Release();
    Step(driver->roundDelay + driver->turnDelay + 0.5f);
    EXPECT_EQ(driver->sent.size(), sent);
    EXPECT_EQ(driver->match()->rounds.size(), 1u);
    EXPECT_FALSE(driver->turnOpen());
    EXPECT_TRUE(results.empty());                          // nothing reports by itself after a release ...
    driver->FinishMatch(MatchController::State::Aborted);  // ... until the driver ends it
    EXPECT_EQ(results, (std::vector<MatchController::State>{MatchController::State::Aborted}));
    EXPECT_TRUE(driver->GetCheckers(0).empty());
  }
}

TEST_F(RoundDriverTest, ADriverWithoutAMatchOpensNoMenuAndPausesNothing) {
  int offered = 0;
  driver->onPauseMenu.Subscribe([&](bool) { ++offered; });
  driver->OnMenuClicked();
  EXPECT_EQ(offered, 0);
  EXPECT_FALSE(driver->paused());
}

TEST_F(RoundDriverTest, TheMenuOfAnOnlineMatchNeverPauses) {
  config.timeLimit = 2.0f;
  Start(0);
  bool offeredRestart = true;
  driver->onPauseMenu.Subscribe([&](bool restartable) { offeredRestart = restartable; });
  driver->OnMenuClicked();
  EXPECT_TRUE(driver->paused());  // the menu is open ...
  EXPECT_FALSE(offeredRestart);
  EXPECT_EQ(engine.time().timeScale, 1.0f);  // ... and the game plays on
  Step(2.1f);
  EXPECT_TRUE(sides[0].Heard("timeout"));
  driver->OnPauseCommand(RoundDriver::PauseCommand::Restart);  // not offered: resumes
  EXPECT_TRUE(results.empty());
  driver->OnMenuClicked();
  driver->OnPauseCommand(RoundDriver::PauseCommand::Quit);
  EXPECT_EQ(results, (std::vector<MatchController::State>{MatchController::State::Aborted}));
  EXPECT_EQ(engine.time().timeScale, 1.0f);
}

TEST_F(RoundDriverTest, AMenuOpenWhenTheMatchIsDecidedClosesAndItsAnswerIsIgnored) {
  Start(0);
  int closed = 0;
  driver->onMenuClosed.Subscribe([&] { ++closed; });
  driver->OnMenuClicked();
  Shot(0, {}, {0, 1, 2});  // the game plays on under the menu
  Step(driver->turnDelay);
  ASSERT_EQ(driver->sent.size(), 1u);
  driver->Receive(driver->sent[0]);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(driver->paused());
  driver->OnPauseCommand(RoundDriver::PauseCommand::Quit);  // the late answer
  driver->OnMenuClicked();                                  // and a click on the way
  EXPECT_FALSE(driver->paused());
  Step(driver->roundDelay + 0.1f);
  EXPECT_EQ(results, (std::vector<MatchController::State>{MatchController::State::Completed}));
  EXPECT_EQ(closed, 1);
}

TEST_F(RoundDriverTest, AShotStillMovingAtTheCapIsStoppedAndJudged) {
  driver->shotCap = 3.0f;
  Start(0);
  ASSERT_TRUE(sides[0].shoot(0, Vector3::zero()));
  Checker* rolling = driver->GetChecker(1, 2);
  // Something keeps one disc moving for ever (a trap against a moving element).
  float seconds = 0.0f, way = 1.0f;
  while (driver->inAction() && seconds < 10.0f) {
    rolling->body->SetVelocity({way, 0.0f, 0.0f});  // to and fro, so it stays on the table
    way = -way;
    engine.Frame(1.0f / 30);
    seconds += 1.0f / 30;
  }
  EXPECT_FALSE(driver->inAction());
  EXPECT_GE(seconds, 3.0f);
  EXPECT_LT(seconds, 3.0f + driver->updateDelay + 0.1f);
  EXPECT_FALSE(rolling->isMoving());  // every piece put to rest
  Step(driver->turnDelay);
  ASSERT_EQ(driver->sent.size(), 1u);
  EXPECT_EQ(driver->sent[0], (TurnJudge::Outcome{Kind::NextTurn, 1}));
}

}  // namespace
}  // namespace dd
