/*
 * Plays whole matches on SingleMatchController and checks turns, rounds, pauses and endings. The
 * tests act as both players: HandSide keeps the shot callback its side was given, and a test calls
 * it by hand, moves checkers off the table and runs engine frames until the driver has judged the
 * shot. What the driver reports comes back through the sides' heard lists, the observer's notes
 * and the results list. Config is handed over when a match starts, so a test changes it before
 * calling Start.
 */
#include "match/SingleMatchController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "match/BotMatchHarness.h"
#include "MatchSides.h"
#include "match/LocalDriver.h"
#include "match/MatchObserver.h"
#include "match/Player.h"
#include "match/Timer.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "table/Checker.h"
#include "table/Dice.h"
#include "table/Playground.h"

namespace dd {
namespace {

using testing_match::HandSide;
using testing_match::Notes;


// One driver serves all the matches of a test. Starting a match while another runs is allowed and
// ends the old one first.
class SingleMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    PhysicsWorld::Install(engine);
    PlaygroundDesign design;
    design.layouts.push_back(PlaygroundDesign::DefaultClassic());
    table = &BotMatchHarness::BuildTable(engine, design, CheckerTemplate::Design{});
    GameObject& go = engine.CreateGameObject("Driver");
    driver = &go.AddComponent<SingleMatchController>();
    driver->timer = &go.AddComponent<Timer>();
    config.force.curve = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    config.force.multiplier = 100.0f;
    config.checkers = 3;
    config.rounds = 1;
    // With 0 the turns are not timed. Tests of the turn timer set 2 seconds before they start the
    // match.
    config.timeLimit = 0.0f;
  }

  // A first side of -1 leaves the choice to the dice. The callback adds to results, so the list
  // grows over several matches unless a test clears it.
  void Start(int first = 0, bool restartable = false) {
    driver->Init(config, table, [this](MatchController::State s, const Match&) { results.push_back(s); },
                 {sides[0].player, sides[1].player}, &notes, first, restartable);
  }
  void Step(float seconds) {
    // Runs 30 frames for each second. The added half rounds to the nearest frame: 1.1 seconds give
    // 33.5, cut to 33 frames.
    for (int i = 0; i < static_cast<int>(seconds * 30.0f + 0.5f); ++i) engine.Frame(1.0f / 30);
  }
  // Takes checkers off the table as a shot would.
  void KnockOut(int side, std::vector<int> ids) {
    // A failed ASSERT here leaves only this helper, and the calling test goes on. The ids must
    // still be in play, as GetChecker gives null for the others.
    for (int id : ids) {
      Checker* c = driver->GetChecker(side, id);
      ASSERT_NE(c, nullptr);
      c->Move({0.0f, 0.5f, 30.0f}, Quaternion::identity());
      ASSERT_FALSE(c->inGame());
    }
  }
  // The side in turn strikes without force (nothing moves by itself), the checkers
  // named leave during the shot, and the table is left to settle.
  void Shot(int side, std::vector<int> own, std::vector<int> theirs) {
    // Any checker will do for a shot without force, so the first one left is used. The side must
    // have at least one.
    ASSERT_TRUE(sides[side].shoot(driver->GetCheckers(side).front()->id, Vector3::zero()));
    // The shot has to be under way before checkers leave. Outside a shot their leaving is judged
    // at once and not when the table settles.
    ASSERT_TRUE(driver->inAction());
    KnockOut(side, own);
    KnockOut(Match::Opponent(side), theirs);
    // One sampling interval plus a small margin, so the driver has looked at the resting table and
    // completed the turn.
    Step(driver->updateDelay + 0.1f);
    ASSERT_FALSE(driver->inAction());
  }
  // Needs a round that has begun, because round() is null while the dice are still rolling or when
  // no round could be laid out.
  int InTurn() const { return driver->match()->round()->player; }

  Engine engine{Engine::Options{.seed = 3}};
  Playground* table = nullptr;
  SingleMatchController* driver = nullptr;
  MatchController::Config config;
  // The shoot member holds the callback of the side's latest turn. Tests that need an outdated
  // callback copy it before the turn passes.
  HandSide sides[2] = {HandSide(0), HandSide(1)};
  Notes notes;
  std::vector<MatchController::State> results;
};

TEST_F(SingleMatch, TurnRepeatsOnlyForACleanKnockOut) {
  struct Case {
    std::vector<int> own, theirs;
    int next;
  };
  const Case cases[] = {
      {{}, {0}, 0},         // one of theirs, none of ours: again
      {{}, {0, 1}, 0},
      {{}, {}, 1},          // nothing knocked out
      {{2}, {0, 1}, 1},     // two of theirs but one of ours
      {{1}, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.own.size() << " own, " << c.theirs.size() << " theirs");
    int completed = 0;
    // The handler refers to a counter that lives for one pass of the loop, while the driver lives
    // on. It is therefore unsubscribed at the end of the pass.
    auto token = driver->onTurnCompleted.Subscribe([&] { ++completed; });
    Start(0);
    Shot(0, c.own, c.theirs);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(InTurn(), c.next);
    EXPECT_EQ(driver->turnSide(), c.next);
    EXPECT_EQ(driver->GetCheckers(0).size(), 3 - c.own.size());
    EXPECT_EQ(driver->GetCheckers(1).size(), 3 - c.theirs.size());
    // No case removes all three checkers of a side, so the round goes on and only the turn is
    // judged.
    EXPECT_FALSE(driver->match()->round()->decided());
    driver->onTurnCompleted.Unsubscribe(token);
  }
}

TEST_F(SingleMatch, ClearedSideLosesTheRoundAndTheFirstToTheWinsTakesTheMatch) {
  // This is the number of wins needed, not of rounds to play. Side 1 takes two in a row here, and
  // the match ends.
  config.rounds = 2;
  Start(1);
  // Kept as a number, because the checkers are laid out anew for the next round.
  const float row0 = driver->GetChecker(0, 0)->position().z;
  Shot(1, {}, {0, 1, 2});  // side 1 clears side 0
  const Match::Round& first = driver->match()->rounds[0];
  EXPECT_TRUE(first.decided());
  EXPECT_EQ(first.winner(), 1);
  // The round records how many checkers the winner had left: all 3 here, and 2 in the next round,
  // where side 1 loses one of its own.
  EXPECT_EQ(first.checkers, 3);
  EXPECT_TRUE(sides[0].Heard("round over"));
  EXPECT_EQ(notes.seen.back(), "round 1");
  EXPECT_EQ(driver->turnSide(), -1);  // nobody shoots into the round delay

  Step(driver->roundDelay + 0.1f);
  ASSERT_EQ(driver->match()->rounds.size(), 2u);
  EXPECT_EQ(driver->match()->round()->start, 1);  // the winner begins
  EXPECT_EQ(driver->GetChecker(0, 0)->position().z, row0);  // the loser keeps its row
  EXPECT_NE(driver->GetChecker(1, 0)->position().z, 4.0f);  // the winner's row moved on

  Shot(1, {0}, {0, 1, 2});  // side 1 wins again with two left
  EXPECT_TRUE(driver->match()->completed);
  EXPECT_EQ(driver->match()->round()->checkers, 2);
  EXPECT_TRUE(sides[0].Heard("match over"));
  EXPECT_EQ(notes.seen.back(), "match");
  // The match is already completed, but its result is reported only after the delay, when the
  // table is cleared too.
  EXPECT_TRUE(results.empty());  // the table stays for the round delay
  EXPECT_EQ(driver->GetCheckers(1).size(), 2u);

  Step(driver->roundDelay + 0.1f);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], MatchController::State::Completed);
  EXPECT_EQ(driver->match()->GetWinner(), 1);
  EXPECT_TRUE(driver->GetCheckers(0).empty());
  EXPECT_TRUE(driver->GetCheckers(1).empty());
}

TEST_F(SingleMatch, BothClearedIsADrawThatCountsForNobody) {
  Start(0);
  // Side 0's checkers leave first, yet side 1 does not win. During a shot the verdict waits until
  // the table has settled, and by then both sides are empty.
  Shot(0, {0, 1, 2}, {0, 1, 2});
  const Match::Round& drawn = driver->match()->rounds[0];
  EXPECT_EQ(drawn.winner(), Match::Round::draw);
  EXPECT_FALSE(driver->match()->completed);
  Step(driver->roundDelay + 0.1f);
  // One win is enough in this match, but a draw gives none, so another round has to follow.
  ASSERT_EQ(driver->match()->rounds.size(), 2u);
  EXPECT_EQ(driver->match()->round()->start, 1);  // the side that did not start the draw
  EXPECT_EQ(driver->match()->Wins(0) + driver->match()->Wins(1), 0);
  EXPECT_EQ(driver->GetChecker(0, 0)->position().z, -4.0f);  // nobody moved a row on
}

TEST_F(SingleMatch, TimeOutPassesTheTurnAndStalesItsCallback) {
  config.timeLimit = 2.0f;
  Start(0);
  // A copy, so that the callback of this turn can still be tried after the turn has passed.
  Player::ShotCallback late = sides[0].shoot;
  // 57 frames bring the clock to 1.9 seconds, just under the limit of 2. The 6 frames of the next
  // step bring it to 2.1 and past it.
  Step(1.9f);
  EXPECT_EQ(InTurn(), 0);
  Step(0.2f);
  EXPECT_TRUE(sides[0].Heard("timeout"));
  EXPECT_EQ(InTurn(), 1);
  EXPECT_EQ(sides[1].turns, 1);
  EXPECT_FALSE(late(0, {0, 0, 0.5f}));
  Step(2.0f);
  EXPECT_EQ(InTurn(), 0);  // and back again
}

TEST_F(SingleMatch, ShotCallbackIsTakenOnceForTheSideInTurn) {
  Start(0);
  Player::ShotCallback shoot = sides[0].shoot;
  // A refused call does not use up the callback: after two refusals the same callback still takes
  // the valid shot below.
  EXPECT_FALSE(shoot(7, Vector3::zero()));  // no such checker
  KnockOut(0, {2});                          // left outside a shot: no longer in play
  EXPECT_FALSE(shoot(2, Vector3::zero()));
  EXPECT_EQ(driver->GetCheckers(0).size(), 2u);
  EXPECT_TRUE(shoot(0, Vector3::zero()));
  EXPECT_FALSE(shoot(1, Vector3::zero()));  // second call, while in action
  EXPECT_FALSE(sides[1].shoot);             // the other side never got one
  // Long enough for the table to be found at rest. Nothing was knocked out during the shot, so the
  // turn passes to side 1.
  Step(1.1f);
  // Side 1's turn: side 0's old callback names a checker side 1 also has.
  ASSERT_TRUE(sides[1].shoot);
  EXPECT_FALSE(shoot(0, Vector3::zero()));
  EXPECT_EQ(InTurn(), 1);
  Player::ShotCallback last = sides[1].shoot;
  driver->FinishMatch(MatchController::State::Aborted);
  EXPECT_FALSE(last(0, Vector3::zero()));  // after the match
}

TEST_F(SingleMatch, PauseFreezesTheTurnTimerAndTheMotionSampling) {
  config.timeLimit = 2.0f;
  Start(0, true);
  bool menu = false, offeredRestart = false;
  driver->onPauseMenu.Subscribe([&](bool restartable) {
    menu = true;
    offeredRestart = restartable;
  });
  int resumed = 0;
  driver->onResumed.Subscribe([&] { ++resumed; });
  // Uses up half of the turn's 2 seconds before the menu opens.
  Step(1.0f);
  driver->OnMenuClicked();
  EXPECT_TRUE(menu);
  EXPECT_TRUE(offeredRestart);
  EXPECT_EQ(engine.time().timeScale, 0.0f);
  // The frames still run, but with a time scale of 0 no game time passes, so the turn must not
  // time out.
  Step(10.0f);
  EXPECT_FALSE(sides[0].Heard("timeout"));
  driver->OnPauseCommand(SingleMatchController::PauseCommand::Resume);
  EXPECT_EQ(engine.time().timeScale, 1.0f);
  EXPECT_EQ(resumed, 1);
  driver->OnPauseCommand(SingleMatchController::PauseCommand::Quit);  // no menu open: ignored
  EXPECT_TRUE(results.empty());
  // 1.0 second before the pause and 1.1 after it make 2.1, just over the limit. The 10 paused
  // seconds do not count.
  Step(1.1f);
  EXPECT_TRUE(sides[0].Heard("timeout"));

  // A shot waits out the pause before its turn completes.
  ASSERT_TRUE(sides[1].shoot(0, {0, 0, 0.2f}));
  driver->OnMenuClicked();
  Step(10.0f);
  EXPECT_TRUE(driver->inAction());
  driver->OnPauseCommand(SingleMatchController::PauseCommand::Resume);
  // Leaves time for the struck checker to slide to rest and for the driver to notice it.
  Step(6.0f);
  EXPECT_FALSE(driver->inAction());
  EXPECT_TRUE(results.empty());
}

TEST_F(SingleMatch, RestartAndQuitEndTheMatchForEveryone) {
  // The state is compared only where the match ends. In the other rows it is just a filler.
  struct Case {
    bool restartable;
    SingleMatchController::PauseCommand command;
    bool ends;
    MatchController::State state;
  };
  using C = SingleMatchController::PauseCommand;
  using S = MatchController::State;
  const Case cases[] = {
      {true, C::Restart, true, S::Restarted},
      {false, C::Restart, false, S::Aborted},  // not offered: the game resumes
      {false, C::Quit, true, S::Aborted},
      {true, C::Resume, false, S::Aborted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.command));
    // The match of the second case is still running when the third one starts. Replacing it must
    // not report a result to the old callback, as exactly one entry is expected after the quit.
    results.clear();
    for (HandSide& s : sides) s.heard.clear();
    Start(0, c.restartable);
    driver->OnMenuClicked();
    driver->OnPauseCommand(c.command);
    // The clock has to run again whether the match ended or went on.
    EXPECT_EQ(engine.time().timeScale, 1.0f);
    EXPECT_EQ(sides[1].Heard("aborted"), c.ends);
    EXPECT_EQ(driver->finished(), c.ends);
    EXPECT_EQ(driver->GetCheckers(0).empty(), c.ends);
    if (c.ends) {
      ASSERT_EQ(results.size(), 1u);
      EXPECT_EQ(results[0], c.state);
      EXPECT_EQ(notes.seen.back(), "abort");
    } else {
      EXPECT_TRUE(results.empty());
      EXPECT_TRUE(driver->turnOpen());
    }
  }
}

TEST_F(SingleMatch, QuitDuringTheRoundDelayCancelsTheNextRound) {
  // Three wins are needed, so the match is still undecided after this round and the menu can be
  // opened during the delay.
  config.rounds = 3;
  Start(0);
  Shot(0, {}, {0, 1, 2});
  Step(1.0f);
  driver->OnMenuClicked();
  driver->OnPauseCommand(SingleMatchController::PauseCommand::Quit);
  // Runs well past the moment at which the next round would have begun, to show that it was
  // cancelled.
  Step(driver->roundDelay * 2);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], MatchController::State::Aborted);
  EXPECT_EQ(driver->match()->rounds.size(), 1u);
  EXPECT_TRUE(driver->GetCheckers(0).empty());
}

TEST_F(SingleMatch, LastCheckerLeavingOutsideAShotDecidesTheRound) {
  config.timeLimit = 2.0f;
  Start(0);
  Player::ShotCallback shoot = sides[0].shoot;
  std::vector<int> removed;
  driver->onCheckerRemoved.Subscribe([&](Checker& c) { removed.push_back(c.type()); });
  // No shot is under way, so the round is decided as the last checker leaves, before another frame
  // runs. With one win needed, that completes the match as well.
  KnockOut(1, {0, 1, 2});  // pushed off by something else while side 0 aims
  EXPECT_EQ(removed, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(driver->match()->round()->winner(), 0);
  EXPECT_TRUE(driver->match()->completed);
  EXPECT_FALSE(shoot(0, Vector3::zero()));
  // Longer than the turn limit of 2 seconds, so a timer still running would have gone off by now.
  Step(2.5f);
  EXPECT_FALSE(sides[0].Heard("timeout"));  // the timer was released with the turn
  Step(driver->roundDelay);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], MatchController::State::Completed);
}

TEST_F(SingleMatch, AMatchThatCannotBePlayedIsReportedAborted) {
  // Without checkers no round can be laid out. The abort is reported from within Start, without a
  // frame, and no round exists afterwards.
  config.checkers = 0;
  Start(0);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], MatchController::State::Aborted);
  EXPECT_EQ(driver->match()->round(), nullptr);

  results.clear();
  config.checkers = 3;
  config.type = 4;  // no such layout: the table keeps its classic layout
  Start(0);
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(driver->GetCheckers(1).size(), 3u);

  results.clear();
  // One player for two sides is refused in the same way. The missing observer must do no harm
  // either.
  driver->Init(config, table, [this](MatchController::State s, const Match&) { results.push_back(s); },
               {sides[0].player}, nullptr, 0);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], MatchController::State::Aborted);
}

TEST_F(SingleMatch, ADecidedMatchKeepsItsResultThroughTheRoundDelay) {
  int menus = 0;
  driver->onPauseMenu.Subscribe([&](bool) { ++menus; });
  Start(0, true);
  EXPECT_FALSE(driver->decided());
  // The fixture asks for a single win, so this shot decides the match and only the round delay is
  // left.
  Shot(0, {}, {0, 1, 2});
  ASSERT_TRUE(driver->decided());
  driver->OnMenuClicked();  // the button is gone; a click already on its way is refused
  EXPECT_EQ(menus, 0);
  EXPECT_FALSE(driver->paused());
  EXPECT_EQ(engine.time().timeScale, 1.0f);
  // Neither command may turn the win into a restart or an abort, so the one result reported below
  // is Completed.
  for (auto command : {SingleMatchController::PauseCommand::Restart, SingleMatchController::PauseCommand::Quit})
    driver->OnPauseCommand(command);
  Step(driver->roundDelay + 0.1f);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], MatchController::State::Completed);

  // The next match has its menu again.
  Start(0, true);
  EXPECT_FALSE(driver->decided());
  driver->OnMenuClicked();
  EXPECT_EQ(menus, 1);
  driver->OnPauseCommand(SingleMatchController::PauseCommand::Restart);
  // The result of the first match is still in the list, so only the last entry belongs to this
  // one.
  EXPECT_EQ(results.back(), MatchController::State::Restarted);
}

TEST_F(SingleMatch, ANewMatchOnARunningOneEndsTheOldSidesFirst) {
  struct Case {
    const char* what;
    bool keepSide0;  // side 0 plays on in the new match
    std::string side0Hears;
  };
  // A side that plays on hears only that its open turn was cut short. A side that is left out
  // hears that its match was aborted.
  const Case cases[] = {{"new sides", false, "aborted"}, {"side 0 plays on", true, "timeout"}};
  // Kept outside the loop, because the match of the first case is still running with these sides
  // when the second case starts.
  HandSide fresh[2] = {HandSide(0), HandSide(1)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (HandSide& s : sides) s.heard.clear();
    notes.seen.clear();
    Start(0);  // also ends the previous case's match, of the fresh sides
    // Start has just aborted the previous case's match, and the fresh sides heard of that. It must
    // not count against the new match.
    for (HandSide& s : fresh) s.heard.clear();
    ASSERT_EQ(driver->turnSide(), 0);  // side 0 is in the middle of its turn
    Player::ShotCallback old = sides[0].shoot;
    sides[0].heard.clear();
    std::shared_ptr<Player> first = c.keepSide0 ? sides[0].player : fresh[0].player;
    // The new match gets no observer, so an abort in the notes can only come from the old match.
    // It starts with side 1 to differ from the old one.
    driver->Init(
        config, table, [](MatchController::State, const Match&) {}, {first, fresh[1].player}, nullptr, 1);
    EXPECT_TRUE(sides[0].Heard(c.side0Hears));
    EXPECT_EQ(sides[0].Heard("aborted"), !c.keepSide0);
    EXPECT_TRUE(sides[1].Heard("aborted"));
    EXPECT_EQ(notes.seen.back(), "abort");  // the old match's observer hears of it too
    // The old callback stays dead even for a side that plays on, since it belongs to a turn of the
    // old match.
    EXPECT_FALSE(old(0, Vector3::zero()));
    EXPECT_FALSE(fresh[1].Heard("aborted"));
    EXPECT_EQ(driver->turnSide(), 1);
  }
}

TEST_F(SingleMatch, DiceThatCannotBeThrownLetTheFirstSideBeDrawn) {
  // The second case looks this template up, so that its only shortage is the number of drop
  // points.
  LocalDriver::RegisterDie(engine);
  auto& dice = engine.CreateGameObject("Dice").AddComponent<DiceController>();
  driver->diceController = &dice;
  struct Case {
    const char* what;
    const Template* prefab;
    std::vector<Vector3> points;
  };
  // Each case lacks one thing: a die to throw, or a second drop point, as two sides need one each.
  const Case cases[] = {
      {"no die template", nullptr, {{-1, 2, 0}, {1, 2, 0}}},
      {"one drop point", engine.templates().Find(LocalDriver::DIE_TEMPLATE), {{-1, 2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dice.dicePrefab = c.prefab;
    dice.points = c.points;
    Start(-1);
    ASSERT_NE(driver->match()->round(), nullptr);  // no waiting for a roll that never comes
    EXPECT_TRUE(driver->turnOpen());
    // The side is drawn by chance, so it is compared with the round's own start and not with a
    // fixed number.
    EXPECT_EQ(driver->turnSide(), driver->match()->round()->start);
  }
}

TEST_F(SingleMatch, MotionThatNeverSettlesKeepsTheLocalTurnOpen) {
  Start(0);
  ASSERT_TRUE(sides[0].shoot(0, Vector3::zero()));
  Checker* rolling = driver->GetChecker(1, 2);
  float way = 1.0f;
  // 600 frames, or 20 seconds, many times what an ordinary turn takes to settle.
  for (int i = 0; i < 20 * 30; ++i) {
    // Turning the velocity round in each frame keeps the checker moving while it stays near its
    // place, about 1/30 of a unit each way. A steady push would carry it off the table.
    rolling->body->SetVelocity({way, 0.0f, 0.0f});
    way = -way;
    engine.Frame(1.0f / 30);
  }
  // No cap on a local table: it is sampled again every updateDelay, and a person can
  // still quit from the menu.
  EXPECT_TRUE(driver->inAction());
  EXPECT_EQ(sides[1].turns, 0);
  rolling->body->SetVelocity(Vector3::zero());
  Step(driver->updateDelay + 0.1f);
  EXPECT_FALSE(driver->inAction());
  EXPECT_EQ(sides[1].turns, 1);
}

TEST_F(SingleMatch, AMatchEndsOnceAndAReleaseStopsItsNextRound) {
  Start(0);
  driver->FinishMatch(MatchController::State::Aborted);
  // The match has already ended, so this call adds no result and does not replace the first one.
  driver->FinishMatch(MatchController::State::Completed);
  EXPECT_EQ(results, (std::vector<MatchController::State>{MatchController::State::Aborted}));

  results.clear();
  config.rounds = 2;
  Start(0);
  Shot(0, {}, {0, 1, 2});  // round 1 to side 0, the next round pending
  // Called while the second round is pending. Release drops that round and reports no result,
  // unlike FinishMatch.
  driver->Release();
  EXPECT_FALSE(driver->turnOpen());
  Step(driver->roundDelay * 2);
  EXPECT_EQ(driver->match()->rounds.size(), 1u);
  EXPECT_TRUE(results.empty());
}

TEST_F(SingleMatch, AMatchEndedUnderItsMenuUnpausesAndTheNextMatchHasAMenu) {
  int menus = 0, closed = 0;
  driver->onPauseMenu.Subscribe([&](bool) { ++menus; });
  driver->onMenuClosed.Subscribe([&] { ++closed; });
  struct Case {
    const char* what;
    bool byFinish;  // the mode ends the match, or starts the next one over it
  };
  for (const Case& c : {Case{"finished", true}, Case{"replaced", false}}) {
    SCOPED_TRACE(c.what);
    // The two subscriptions last for both cases, so the counters start again for each.
    menus = closed = 0;
    Start(0);
    driver->OnMenuClicked();
    ASSERT_EQ(engine.time().timeScale, 0.0f);
    if (c.byFinish) driver->FinishMatch(MatchController::State::Aborted);
    // In the first case the menu was closed by FinishMatch and this call must not close it again.
    // In the second case this call closes it. The count is 1 either way.
    Start(1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(engine.time().timeScale, 1.0f);
    EXPECT_FALSE(driver->paused());
    driver->OnPauseCommand(SingleMatchController::PauseCommand::Quit);  // the old menu's answer
    EXPECT_FALSE(driver->finished());
    driver->OnMenuClicked();
    // One menu in the match that ended and one in the new match, which shows that the old menu
    // does not block the next.
    EXPECT_EQ(menus, 2);
    EXPECT_TRUE(driver->paused());
    // Closes the menu before the next case. Left open, it would be closed by that case's first
    // Start and counted there.
    driver->OnPauseCommand(SingleMatchController::PauseCommand::Resume);
  }
}

TEST(SingleMatchDice, LargestResultBegins) {
  struct Case {
    std::vector<int> results;
    int side;
  };
  // The first of several equal highest results wins: {4, 4} gives side 0 and {1, 6, 6} gives side
  // 1. Without a throw side 0 begins.
  const Case cases[] = {{{3, 5}, 1}, {{5, 3}, 0}, {{4, 4}, 0}, {{}, 0}, {{6}, 0}, {{1, 6, 6}, 1}};
  for (const Case& c : cases) EXPECT_EQ(SingleMatchController::FirstSide(c.results), c.side);
}

TEST_F(SingleMatch, WithoutAStartSideTheDiceDecide) {
  LocalDriver::RegisterDie(engine);
  auto& dice = engine.CreateGameObject("Dice").AddComponent<DiceController>();
  dice.dicePrefab = engine.templates().Find(LocalDriver::DIE_TEMPLATE);
  dice.points = {{-1, 2, 0}, {1, 2, 0}};
  driver->diceController = &dice;
  Start(-1);
  // The match exists already, but its first round waits for the dice.
  EXPECT_EQ(driver->match()->round(), nullptr);
  // Gives the dice at most 60 seconds, or 1800 frames, and stops as soon as the round begins. The
  // assertion after it catches a roll that never ended.
  for (int i = 0; i < 60 * 30 && !driver->match()->round(); ++i) engine.Frame(1.0f / 30);
  ASSERT_NE(driver->match()->round(), nullptr);
  EXPECT_EQ(InTurn(), SingleMatchController::FirstSide(dice.results()));
  // The results must differ once the round has begun, so the rule for ties did not choose the
  // side.
  EXPECT_NE(dice.results()[0], dice.results()[1]);
}

}  // namespace
}  // namespace dd
