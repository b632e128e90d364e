/*
 * Drives a whole online-style match against a simulated opponent, from countdown and die roll
 * through the turns to the reported result. The fixture builds table, screens and driver on a null
 * canvas backend, and two hand-played sides act for human and bot. Init starts the countdown,
 * Begin also runs it out, Shot plays one settled turn, and the match callback fills results and
 * winners. Time moves through Step, so delays and caps are crossed by counted frames.
 */
#include "online/FakeMatchController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio_text/Localizator.h"
#include "match/BotMatchHarness.h"
#include "match/MatchSides.h"
#include "match/Timer.h"
#include "online/FakeMatchControllerSetup.h"
#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/NullCanvasBackend.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "table/Booster.h"
#include "table/BoosterController.h"
#include "table/Checker.h"
#include "table/Playground.h"
#include "table/SimpleDiceController.h"
#include "ui/UIGameScreen.h"
#include "ui/UIMessageView.h"
#include "ui/UINavigationController.h"
#include "ui/UIOpponentPanel.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UIWaitingScreen.h"
#include "ui/UiTheme.h"

namespace dd {
namespace {

using testing_match::HandSide;
using testing_match::Notes;
using State = MatchController::State;

// The driver as the game builds it, with the screens it talks to, on the classic
// table; both sides are played by hand.
class FakeMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    CanvasSystem::Install(engine, backend);
    engine.services().Get<Input>()->SetScreenSize(720, 1280);
    PhysicsWorld::Install(engine);
    PlaygroundDesign design;
    design.layouts.push_back(PlaygroundDesign::DefaultClassic());
    table = &BotMatchHarness::BuildTable(engine, design, CheckerTemplate::Design{});
    Transform& root = engine.CreateGameObject("UI").transform();
    BuildNavigation(engine, root);
    const UiTheme theme = UiTheme::Default();
    gameScreen = &BuildGameScreen(engine, root, theme);
    waiting = &BuildWaitingScreen(engine, root, theme);
    panel = &BuildOpponentPanel(engine, root, theme);
    driver = &FakeMatchControllerSetup::Build(engine);
    // The driver is handed the screens here, and the tests read the same objects back through the
    // fixture's pointers.
    driver->gameScreen = gameScreen;
    driver->waitingScreen = waiting;
    driver->opponentPanel = panel;
    config.force.curve = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    config.force.multiplier = 100.0f;
    config.checkers = 3;
    config.rounds = 3;  // an online match ignores it: one round decides
    config.timeLimit = 15.0f;
    config.startDelay = 2.0f;
  }

  // The id is the human's side. A result pushes to both vectors, so winners[0] belongs to
  // results[0] in a fresh test; -2 marks a match that ended before a round existed.
  void Init(int id) {
    driver->Init(
        id, config, table,
        [this](State s, const Match& m) {
          results.push_back(s);
          winners.push_back(m.round() ? m.round()->winner() : -2);
        },
        {sides[0].player, sides[1].player}, &notes);
  }
  // Past the countdown, with no die: the first side is drawn.
  void Begin(int id) {
    // The draw may favour either side, so tests ask InTurn() afterwards and pass the turn on with
    // an empty Shot when they need the other one.
    driver->diceController = nullptr;
    Init(id);
    Step(config.startDelay + 0.1f);
    ASSERT_TRUE(driver->started());
  }
  void Step(float seconds) {
    // Frames last 1/30 s. Adding 0.5 rounds to the nearest count, so 2.1 s gives 63 frames even if
    // the float product falls just short of 63.
    for (int i = 0; i < static_cast<int>(seconds * 30.0f + 0.5f); ++i) engine.Frame(1.0f / 30);
  }
  void KnockOut(int side, std::vector<int> ids) {
    for (int id : ids) {
      Checker* c = driver->GetChecker(side, id);
      ASSERT_NE(c, nullptr);
      // At z = 30 the checker is off the table. The removal has to take effect without a frame in
      // between, as tests read the match state straight after this helper.
      c->Move({0.0f, 0.5f, 30.0f}, Quaternion::identity());
    }
  }
  // The side in turn strikes without force, the named checkers leave during the shot.
  void Shot(int side, std::vector<int> own, std::vector<int> theirs) {
    ASSERT_EQ(InTurn(), side);
    // The front checker is struck because id 0 may already be gone. With no force nothing else is
    // pushed, so the ids passed in are the turn's losses.
    ASSERT_TRUE(sides[side].shoot(driver->GetCheckers(side).front()->id, Vector3::zero()));
    KnockOut(side, own);
    KnockOut(Match::Opponent(side), theirs);
    // Long enough for a rest check to find the table still and judge the turn. A failed ASSERT
    // leaves only this helper, and the test body carries on.
    Step(driver->updateDelay + 0.1f);
    ASSERT_FALSE(driver->inAction());
  }
  // Needs a round, and round() is null until the countdown and the roll are over.
  int InTurn() const { return driver->match()->round()->player; }
  std::string Tag(const char* tag) { return Localizator::GetTextByTag(engine, tag); }
  // A hidden view and one that does not exist both read as an empty string.
  std::string Message() const {
    UIMessageView* m = gameScreen->messageView.get();
    return m && m->shown() ? m->text->text() : "";
  }

  NullCanvasBackend backend;
  // The fixed seed keeps the engine's random draws repeatable from run to run.
  Engine engine{Engine::Options{.seed = 5}};
  Playground* table = nullptr;
  UIGameScreen* gameScreen = nullptr;
  UIWaitingScreen* waiting = nullptr;
  UIOpponentPanel* panel = nullptr;
  FakeMatchController* driver = nullptr;
  MatchController::Config config;
  HandSide sides[2] = {HandSide(0), HandSide(1)};
  Notes notes;
  std::vector<State> results;
  std::vector<int> winners;
};

TEST_F(FakeMatch, TheCountdownStopsOnTheHumansPictureThenTheDieNamesWhoBegins) {
  for (int id : {0, 1}) {
    SCOPED_TRACE(id);
    driver->diceController = engine.FindObjectOfType<SimpleDiceController>();
    Init(id);
    EXPECT_TRUE(waiting->show());
    EXPECT_EQ(waiting->animationView.imageIndex(), id);
    EXPECT_TRUE(waiting->timerView.running());
    EXPECT_FALSE(gameScreen->showMenuButton()) << "nothing to quit before the die";
    EXPECT_EQ(driver->match()->round(), nullptr);

    Step(config.startDelay + 0.1f);
    ASSERT_NE(driver->diceController->dice(), nullptr) << "the die rolls after the countdown";
    EXPECT_FALSE(driver->started());
    // The roll is bounded by rollCap, so the match must have started by then however the die comes
    // to rest.
    Step(driver->rollCap);
    ASSERT_TRUE(driver->started());
    EXPECT_FALSE(waiting->show());
    EXPECT_TRUE(gameScreen->show());
    EXPECT_TRUE(gameScreen->showMenuButton());
    EXPECT_TRUE(gameScreen->opponentSpace->activeSelf()) << "room for the opponent's panel";
    EXPECT_EQ(driver->id(), id);
    // Ends the match so that the next pass can Init the same driver with the other side.
    driver->FinishMatch(State::Aborted);
  }
}

TEST_F(FakeMatch, EveryRollEndsWithinItsCapEvenWithoutAWorkingDie) {
  // A body that can fall like a die but has no die component, so no result can be read from it.
  Template noDie{"NotADie", [](GameObject& go) { go.AddComponent<Rigidbody>(0.1f); }};
  struct Case {
    const char* what;
    const Template* prefab;
  };
  const Case cases[] = {{"a die still rolling", engine.templates().Find(FakeMatchControllerSetup::DIE_TEMPLATE)},
                        {"a template without a die", &noDie}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* dice = engine.FindObjectOfType<SimpleDiceController>();
    dice->prefab = c.prefab;
    driver->diceController = dice;
    driver->rollCap = 0.2f;  // well before any die lands
    Init(0);
    Step(config.startDelay + 0.1f);
    // About 0.1 s of the 0.2 s roll has passed here; the next Step takes it to 0.4 s, beyond the
    // cap.
    EXPECT_FALSE(driver->started());
    Step(0.3f);
    ASSERT_TRUE(driver->started());
    // Without a result from the die either side may begin; what counts is that one was chosen.
    EXPECT_TRUE(InTurn() == 0 || InTurn() == 1);
    EXPECT_EQ(dice->dice(), nullptr) << "the capped die is taken away";
    driver->FinishMatch(State::Aborted);
  }
}

TEST_F(FakeMatch, TheOpponentsTurnShowsItsMessageAndRingAndTheHumansDoesNot) {
  Begin(1);
  // Side 1 is the human here. A shot that knocks nothing out hands the turn over, so both possible
  // draws meet at side 0's turn.
  if (InTurn() == 1) Shot(1, {}, {});  // the human passes the turn on
  ASSERT_EQ(InTurn(), 0);
  EXPECT_EQ(Message(), Tag("OpponentsTurn"));
  EXPECT_TRUE(panel->timerView.visible());
  EXPECT_FLOAT_EQ(panel->timerView.time(), config.timeLimit);

  ASSERT_TRUE(sides[0].shoot(driver->GetCheckers(0).front()->id, Vector3::zero()));
  EXPECT_FALSE(panel->timerView.visible()) << "the ring goes with the shot";
  Step(driver->updateDelay + 0.1f);
  ASSERT_EQ(InTurn(), 1);
  EXPECT_FALSE(panel->timerView.visible());
  EXPECT_EQ(Message(), "") << "the opponent's message lingers into the player's turn";
  EXPECT_EQ(engine.time().timeScale, 1.0f);
}

TEST_F(FakeMatch, OneRoundDecidesAndTheResultComesOnceAfterTheRoundDelay) {
  Begin(0);
  const int first = InTurn();
  // Each side starts with three checkers, ids 0 to 2, so this clears the opponent in one turn.
  Shot(first, {}, {0, 1, 2});
  EXPECT_TRUE(driver->match()->completed);
  EXPECT_FALSE(gameScreen->showMenuButton());
  // The match is already decided, but the callback waits for roundDelay.
  EXPECT_TRUE(results.empty());
  Step(driver->roundDelay + 0.1f);
  ASSERT_EQ(results, std::vector<State>{State::Completed});
  EXPECT_EQ(winners[0], first);
  EXPECT_EQ(driver->match()->rounds.size(), 1u) << "config.rounds plays no part";
  // The result has been delivered, so this late Aborted must not reach the callback.
  driver->FinishMatch(State::Aborted);
  EXPECT_EQ(results.size(), 1u) << "a match finishes once";
}

TEST_F(FakeMatch, ARoundThatClearsBothSidesIsPlayedAgainByTheOtherSide) {
  Begin(0);
  const int first = InTurn();
  // Both sides reach zero in the same shot, which is a draw, and a draw leaves the match
  // undecided.
  Shot(first, {0, 1, 2}, {0, 1, 2});
  EXPECT_EQ(driver->match()->rounds[0].winner(), Match::Round::draw);
  Step(driver->roundDelay + 0.1f);
  ASSERT_EQ(driver->match()->rounds.size(), 2u);
  // The starter swaps after a draw: if side 0 began the first round, side 1 begins this one.
  EXPECT_EQ(driver->match()->round()->start, Match::Opponent(first));
  EXPECT_EQ(driver->GetCheckers(0).size(), 3u);
  EXPECT_TRUE(results.empty());
}

TEST_F(FakeMatch, TheBotsLastCheckerLeavingWhileItAimsWinsForTheHumanAtOnce) {
  Begin(0);
  if (InTurn() == 0) Shot(0, {}, {});
  ASSERT_EQ(InTurn(), 1);
  // No shot is in flight, so each removal is judged as it happens: with one checker left the turn
  // goes on, with none the round is over.
  KnockOut(1, {0, 1});
  EXPECT_FALSE(driver->match()->completed);
  KnockOut(1, {2});
  EXPECT_TRUE(driver->match()->completed);
  // The bot still holds the callback of its open turn, which has to answer false now that the
  // round is decided.
  EXPECT_FALSE(sides[1].shoot(0, Vector3::zero())) << "no shot into the round delay";
  Step(driver->roundDelay + 0.1f);
  ASSERT_EQ(results, std::vector<State>{State::Completed});
  EXPECT_EQ(winners[0], 0);
}

TEST_F(FakeMatch, QuittingNeverPausesAndLosesToTheBot) {
  for (int id : {0, 1}) {
    SCOPED_TRACE(id);
    results.clear();
    winners.clear();
    Begin(id);
    driver->OnMenuClicked();
    EXPECT_TRUE(driver->paused());
    EXPECT_EQ(engine.time().timeScale, 1.0f) << "the menu of an online match does not pause";
    driver->OnPauseCommand(RoundDriver::PauseCommand::Quit);
    ASSERT_EQ(results, std::vector<State>{State::Aborted});
    // Quitting gives the round to the other side, whichever side the human plays.
    EXPECT_EQ(winners[0], Match::Opponent(id));
    EXPECT_TRUE(sides[0].Heard("aborted"));
  }
}

TEST_F(FakeMatch, AQuitLeftOpenUntilTheMatchWasWonIsIgnored) {
  Begin(0);
  driver->OnMenuClicked();
  // The menu stays open while the shots settle, which works because the clock runs on behind it.
  if (InTurn() == 1) {
    Shot(1, {}, {});
  }
  Shot(0, {}, {0, 1, 2});
  EXPECT_FALSE(driver->paused()) << "the decided match closed the menu";
  // Comes after the decision, so it must not turn the won match into an aborted one.
  driver->OnPauseCommand(RoundDriver::PauseCommand::Quit);
  Step(driver->roundDelay + 0.1f);
  ASSERT_EQ(results, std::vector<State>{State::Completed});
  EXPECT_EQ(winners[0], 0);
}

TEST_F(FakeMatch, AMatchWhoseTurnsCannotEndIsRefused) {
  struct Case {
    const char* what;
    int id;
    float timeLimit;
  };
  // Ordered comparisons with NaN are false, so a check of the form limit <= 0 would let it pass.
  // Ids other than 0 and 1 name no side.
  const Case cases[] = {{"no time limit", 0, 0.0f},
                        {"a negative limit", 1, -5.0f},
                        {"a limit that is not a number", 0, std::nanf("")},
                        {"a side id of 2", 2, 15.0f},
                        {"a negative side id", -1, 15.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    results.clear();
    config.timeLimit = c.timeLimit;
    Init(c.id);
    // The refusal comes from inside Init, before a single frame has run.
    EXPECT_EQ(results, std::vector<State>{State::Aborted});
    // Runs beyond the countdown to show that the refused match left no start pending.
    Step(config.startDelay + 0.5f);
    EXPECT_FALSE(driver->started());
    EXPECT_EQ(results.size(), 1u);
  }
}

TEST_F(FakeMatch, APausedEngineFreezesTheRestCheck) {
  Begin(0);
  const int side = InTurn();
  ASSERT_TRUE(sides[side].shoot(driver->GetCheckers(side).front()->id, Vector3::zero()));
  // Frames go on but game time stands still, so even three delays' worth of frames must not bring
  // the rest check.
  engine.SetTimeScale(0.0f);
  Step(driver->updateDelay * 3);
  EXPECT_TRUE(driver->inAction());
  engine.SetTimeScale(1.0f);
  Step(driver->updateDelay + 0.1f);
  EXPECT_FALSE(driver->inAction());
}

TEST_F(FakeMatch, AShotThatNeverSettlesIsStoppedAtItsCapAndTheTurnDecided) {
  Begin(0);
  driver->shotCap = 0.5f;
  driver->updateDelay = 0.2f;
  const int side = InTurn();
  Checker* struck = driver->GetCheckers(side).front().get();
  ASSERT_TRUE(sides[side].shoot(struck->id, Vector3::zero()));
  // Something keeps the disc sliding for ever (a trapped disc against a moving part).
  Rigidbody* body = struck->gameObject().GetComponent<Rigidbody>();
  // Up to 30 passes of 0.1 s make 3 s, well over the 0.5 s cap. The sign flips each pass, so the
  // disc slides about 0.03 to and fro, never resting yet staying near its place.
  for (int i = 0; i < 30 && driver->inAction(); ++i) {
    body->SetVelocity({0.0f, 0.0f, 0.3f * ((i % 2) ? 1.0f : -1.0f)});
    Step(0.1f);
  }
  EXPECT_FALSE(driver->inAction()) << "the shot was never stopped";
  // Being stopped includes losing the leftover speed, so the disc cannot drift on into the next
  // turn.
  EXPECT_EQ(body->velocity().magnitude(), 0.0f);
  EXPECT_NE(driver->turnSide(), -1) << "the next turn is open";
}

TEST_F(FakeMatch, AShotCallbackKeptFromAnEarlierTurnIsRefused) {
  Begin(0);
  const int first = InTurn();
  // A copy of the first turn's callback. Two empty shots bring the turn back to the same side, so
  // checking the side would not be enough to refuse it: the callback has to belong to the current
  // turn.
  Player::ShotCallback kept = sides[first].shoot;
  Shot(first, {}, {});
  const int second = InTurn();
  ASSERT_NE(second, first);
  Shot(second, {}, {});
  ASSERT_EQ(InTurn(), first);
  EXPECT_FALSE(kept(driver->GetCheckers(first).front()->id, Vector3::zero()));
  EXPECT_FALSE(driver->inAction());
  EXPECT_TRUE(sides[first].shoot(driver->GetCheckers(first).front()->id, Vector3::zero()));
}

TEST_F(FakeMatch, AMatchEndedDuringTheCountdownOrTheRollStartsNothingLater) {
  // With a 2 s countdown, 0.5 falls inside it and 2.3 is about 0.3 s into the roll.
  for (float endAt : {0.5f, 2.3f}) {  // in the countdown, then while the die rolls
    SCOPED_TRACE(endAt);
    results.clear();
    driver->diceController = engine.FindObjectOfType<SimpleDiceController>();
    Init(0);
    Step(endAt);
    driver->FinishMatch(State::Aborted);
    EXPECT_FALSE(waiting->show());
    // Waits out the countdown, the longest roll and another second, so that a start still pending
    // would show up.
    Step(config.startDelay + driver->rollCap + 1.0f);
    EXPECT_FALSE(driver->started());
    EXPECT_EQ(driver->match()->round(), nullptr);
    EXPECT_EQ(results, std::vector<State>{State::Aborted});
  }
}

TEST_F(FakeMatch, BoostersAreOfferedOnTheBotsTurnsOnlyAndKickItsStruckChecker) {
  auto& boosters = engine.CreateGameObject("Boosters").AddComponent<BoosterController>();
  auto& kick = engine.CreateGameObject("Kick").AddComponent<Booster>();
  boosters.boosters = {&kick};
  int used = 0;
  boosters.Init(true, [&used](int) { ++used; });
  // Set before Begin, so that the first turn already offers or withholds the boosters.
  driver->boosterController = &boosters;
  Begin(0);
  if (InTurn() == 0) {
    EXPECT_FALSE(boosters.active());
    Shot(0, {}, {});
  }
  ASSERT_EQ(InTurn(), 1);
  EXPECT_TRUE(boosters.active());
  // Arming names no checker; the target is filled in when the bot strikes.
  ASSERT_TRUE(boosters.Apply(0)) << "armed before the bot strikes";
  Checker* struck = driver->GetCheckers(1).front().get();
  ASSERT_TRUE(sides[1].shoot(struck->id, Vector3::zero()));
  EXPECT_EQ(boosters.target(), struck);
  EXPECT_EQ(used, 1);
  Step(0.1f);  // the kick lands with the next physics step
  EXPECT_GT(struck->gameObject().GetComponent<Rigidbody>()->velocity().magnitude(), 0.0f)
      << "a shot of no force was kicked";
  // Further turns may have come and gone by now, so the expected state is worked out from the
  // match and not fixed in advance.
  Step(30.0f);
  ASSERT_FALSE(driver->inAction());
  // The kick may have cleared one of the human's checkers and given the bot another
  // shot: then a fresh offer, otherwise none.
  const bool botAgain = !driver->roundCompleted() && InTurn() == 1;
  EXPECT_EQ(boosters.active(), botAgain);
  EXPECT_FALSE(boosters.usedThisTurn());
}

}  // namespace
}  // namespace dd
