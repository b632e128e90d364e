// The tutorial's controller and stages on a real table and game screen, without the
// rest of the game: the shot rule, the stages' own layouts, the aiming stage's tries,
// and the booster stage's freeze, which must never outlast the stage or the tutorial.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/canvas/CanvasSystem.h"
#include "platform/canvas/NullCanvasBackend.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "shell/GameController.h"
#include "shell/GameSettings.h"
#include "table/Booster.h"
#include "table/Checker.h"
#include "table/CheckerTemplate.h"
#include "table/Playground.h"
#include "table/PlaygroundBuilder.h"
#include "table/PlaygroundDesign.h"
#include "tutorial/AimTutorialStage.h"
#include "tutorial/BoosterTutorialStage.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialMarker.h"
#include "ui/UIBoosterButton.h"
#include "ui/UIGameScreen.h"
#include "ui/UIMessageView.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UITutorialBuilder.h"
#include "ui/UITutorialScreen.h"
#include "ui/UiTheme.h"

namespace dd {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A stage that only listens: it lays out its scheme, lets its first checker be shot
// and writes down what the controller tells it.
class ProbeStage : public TutorialStage {
 public:
  // Has to be filled in before the tutorial starts, because Init lays it out. It needs at least
  // one own checker, since Init takes the front of that list.
  Scheme scheme;
  std::vector<std::string> heard;

  void Init(TutorialController& c, Callback callback) override {
    // The base Init comes first and the layout second, as the checkers exist only after
    // InitScheme. Controls and the checker's own disable flag are separate locks, and both must be
    // open before a touch picks anything.
    TutorialStage::Init(c, std::move(callback));
    c.InitScheme(scheme);
    c.enableControlles = true;
    if (Checker* own = c.checkers()[PLAYER].front().get()) own->disable = false;
  }
  void OnHit(Checker&) override { heard.push_back("hit"); }
  void OnCheckerRelease(Checker&) override { heard.push_back("release"); }
  void OnTurnFinish() override { heard.push_back("rest"); }
  const char* kind() const override { return "probe"; }
};

class TutorialTest : public ::testing::Test {
 protected:
  // Services and templates are in place before the table and screens that use them. The hub gets
  // its settings before the first frame and the tutorial is initialised after it, because that
  // frame loads what the tutorial reads from the hub.
  TutorialTest() {
    PhysicsWorld::Install(engine);
    CanvasSystem::Install(engine, canvas);
    input = engine.services().Get<Input>();
    input->SetScreenSize(720, 1280);
    CheckerTemplate::Register(engine, CheckerTemplate::Design{});
    Selection::RegisterTemplate(engine, {});
    PlaygroundDesign design;
    design.layouts = {PlaygroundDesign::DefaultClassic()};
    table = &PlaygroundBuilder::Build(engine, design);
    settings = GameSettings::LoadFile(DD_SOURCE_DIR "/assets/settings.json", engine.log());
    Transform& ui = engine.CreateGameObject("UI").transform();
    BuildNavigation(engine, ui);
    gameScreen = &BuildGameScreen(engine, ui, theme);
    hub = &engine.CreateGameObject("Hub").AddComponent<GameController>();
    hub->gameSettings = &settings;
    tutorial = &engine.CreateGameObject("Tutorial").AddComponent<TutorialController>();
    tutorial->gameScreen = gameScreen;
    tutorial->tutorialScreen = &BuildTutorialScreen(engine, ui, theme);
    tutorial->playground = table;
    marker = &engine.CreateGameObject("Marker").AddComponent<TutorialMarker>();
    booster = &engine.CreateGameObject("Booster").AddComponent<Booster>();
    engine.Frame(kFrame);  // the hub brings its data up
    tutorial->Init(*hub);
    tutorial->onFinished.Subscribe([this](bool success) { finished.push_back(success); });
  }

  // The controller keeps a plain pointer while the engine owns the stage. The reference is
  // returned so that a test can set the scheme, marker or delay before Start.
  template <class T>
  T& AddStage() {
    auto& stage = engine.CreateGameObject("Stage").AddComponent<T>();
    tutorial->stages.push_back(&stage);
    return stage;
  }
  // Rounds up to whole frames, so 0.51 s runs 31. The small slack keeps summed float error from
  // adding a frame: 0.5 s stays at 30.
  void Run(float seconds) {
    for (float t = 0; t + 1e-4f < seconds; t += kFrame) engine.Frame(kFrame);
  }
  void Start() {
    tutorial->StartTutorial([this](bool success) { callbacks.push_back(success); });
  }
  // Sends a real press through the input queue instead of calling the handler, so the button must
  // be active and reachable. Corners 0 and 2 are opposite, so their mean is the centre. Down and
  // up arrive in the same frame, which works at time scale 0 too.
  void TapBooster() {
    auto corners = RectTransform::Ensure(gameScreen->boosterButton->gameObject()).GetWorldCorners();
    Vector2 p{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    input->Push(InputEvent::Down(0, p));
    input->Push(InputEvent::Up(0, p));
    engine.Frame(kFrame);
  }
  // Moves the checker far away along z, as if it had been knocked off, without simulating a hit.
  static void PushOff(Checker* c) { c->Move({0.0f, 0.5f, 40.0f}, Quaternion::identity()); }
  // A missing checker or body gives -1, which cannot be mistaken for a checker at rest.
  float speed(const Checker* c) const { return c && c->body ? c->body->velocity().magnitude() : -1.0f; }

  Engine engine{Engine::Options{.seed = 5, .logSink = [](Log::Level, const std::string&) {}}};
  NullCanvasBackend canvas;
  Input* input = nullptr;
  UiTheme theme = UiTheme::Default();
  GameSettings settings;
  Playground* table = nullptr;
  UIGameScreen* gameScreen = nullptr;
  GameController* hub = nullptr;
  TutorialController* tutorial = nullptr;
  TutorialMarker* marker = nullptr;
  Booster* booster = nullptr;
  // Two separate reports of the end: finished collects the onFinished event, callbacks the
  // function passed to StartTutorial.
  std::vector<bool> finished, callbacks;
};

TEST_F(TutorialTest, WithoutStagesTheTutorialFinishesAtOnceWithSuccess) {
  // No frame is stepped after this, so both reports must arrive inside the call itself.
  Start();
  EXPECT_EQ(callbacks, std::vector<bool>{true});
  EXPECT_EQ(finished, std::vector<bool>{true});
  EXPECT_FALSE(tutorial->inGame());
}

TEST_F(TutorialTest, ADragShootsOnlyFromTheShortestPullAndNeverHarderThanTheLongest) {
  struct Case {
    float pull;  // in units of draggingRange.max
    bool shoots;
  };
  // Negative means not measured yet. The pull of 1.0 fills it and the pull of 3.0 is compared with
  // it, so the order of the cases matters.
  float fullSpeed = -1.0f;
  for (Case c : {Case{0.1f, false}, Case{1.0f, true}, Case{3.0f, true}}) {
    SCOPED_TRACE(c.pull);
    auto& probe = AddStage<ProbeStage>();
    probe.scheme = {{3}, {4}, 3};
    Start();
    Checker* own = tutorial->checkers()[0].front().get();
    ASSERT_NE(own, nullptr);
    tutorial->OnElementTouch(*own);
    ASSERT_EQ(tutorial->selection()->target(), own);
    // Pulled back towards the own side: the shot goes towards the opponent's. The band
    // stretches with the pull up to the longest.
    const Vector3 finger = own->position() - Vector3{0, 0, tutorial->draggingRange.max * c.pull};
    tutorial->OnElementDrag(*own, finger);
    const Selection::View& band = tutorial->selection()->view;
    // The band's length is the pull capped at the maximum: a tenth of it for 0.1, the full length
    // for both 1.0 and 3.0.
    EXPECT_NEAR(Vector3::Distance(band.transform->position(), band.tail->position()),
                tutorial->draggingRange.max * std::min(c.pull, 1.0f), 1e-3f);
    // The drop decides between shot and release from the finger's distance; the frame after it
    // lets the physics take up the shot before the velocity is read.
    tutorial->OnElementDrop(*own, finger);
    engine.Frame(kFrame);
    if (c.shoots) {
      EXPECT_EQ(probe.heard, std::vector<std::string>{"hit"});
      EXPECT_TRUE(tutorial->inAction());
      EXPECT_GT(own->body->velocity().z, 0.0f);
      if (fullSpeed < 0)
        fullSpeed = speed(own);
      else
        EXPECT_NEAR(speed(own), fullSpeed, 1e-3f) << "a pull past the longest is a full-strength shot";
    } else {
      EXPECT_EQ(probe.heard, std::vector<std::string>{"release"});
      EXPECT_FALSE(tutorial->inAction());
      EXPECT_FLOAT_EQ(speed(own), 0.0f);
    }
    EXPECT_FALSE(tutorial->selection()->visible());
    // All cases share one fixture, so the running tutorial is ended and its stage taken off the
    // list; otherwise the next Start would begin with the old probe.
    tutorial->Finish(true);
    tutorial->stages.clear();
  }
}

TEST_F(TutorialTest, TheRestTestReportsOnceEveryCheckerStopped) {
  auto& probe = AddStage<ProbeStage>();
  probe.scheme = {{3}, {4}, 3};
  Start();
  Checker* own = tutorial->checkers()[0].front().get();
  tutorial->OnElementTouch(*own);
  tutorial->OnElementDrop(*own, own->position() - Vector3{0, 0, 1.5f});
  Run(0.5f);
  EXPECT_EQ(probe.heard, std::vector<std::string>{"hit"}) << "still moving";
  // Long enough for the checker to stop and for many more rest checks to run, so a repeated report
  // would show up as an extra entry.
  Run(6.0f);
  EXPECT_EQ(probe.heard, (std::vector<std::string>{"hit", "rest"}));
  EXPECT_FALSE(tutorial->inAction());
}

TEST_F(TutorialTest, AnAimingStageOnAnEmptyTableLaysOutItsOwnAndOnlyTheMarkedCheckerCanBePicked) {
  auto& aim = AddStage<AimTutorialStage>();
  // Two own checkers and one of the opponent's: the second own one is there to prove that it
  // cannot be picked.
  aim.scheme = {{3, 5}, {4}, 3};
  aim.marker = marker;
  Start();
  ASSERT_EQ(tutorial->checkers()[0].size(), 2u);
  ASSERT_EQ(tutorial->checkers()[1].size(), 1u);
  EXPECT_EQ(aim.checker(), tutorial->checkers()[0][0].get());
  EXPECT_EQ(aim.target(), tutorial->checkers()[1][0].get());
  EXPECT_FALSE(aim.checker()->disable);
  EXPECT_TRUE(tutorial->checkers()[0][1]->disable);
  EXPECT_TRUE(aim.target()->disable);
  EXPECT_TRUE(marker->gameObject().activeSelf());
  EXPECT_TRUE(tutorial->enableControlles);

  // The other own checker is no aim; after the shot nothing can be picked.
  tutorial->OnElementTouch(*tutorial->checkers()[0][1]);
  // No visible selection means that the touch was refused.
  EXPECT_FALSE(tutorial->selection()->visible());
  tutorial->OnElementTouch(*aim.checker());
  // No drag is sent in between; the drop carries its own finger position and is enough for a shot.
  tutorial->OnElementDrop(*aim.checker(), aim.checker()->position() - Vector3{0, 0, 2.0f});
  EXPECT_TRUE(aim.checker()->disable);
  EXPECT_FALSE(tutorial->enableControlles);
  EXPECT_FALSE(marker->gameObject().activeSelf());
}

TEST_F(TutorialTest, AnAimIsDoneOnlyWhenTheTargetLeftAndTheShooterStayed) {
  struct Case {
    const char* what;
    bool shooterOff, targetOff;
    bool done;
  };
  // Three of the four outcomes are failures. With both checkers off the target did leave, but
  // losing the shooter still spoils the try.
  for (Case c : {Case{"both off", true, true, false}, Case{"a miss", false, false, false},
                 Case{"the shooter off", true, false, false}, Case{"the target off", false, true, true}}) {
    SCOPED_TRACE(c.what);
    auto& aim = AddStage<AimTutorialStage>();
    aim.scheme = {{3}, {4}, 3};
    aim.marker = marker;
    std::vector<int> completed;
    // The handler refers to a list that lives for one case only, so it must be unsubscribed before
    // the case ends.
    auto token = tutorial->onStageCompleted.Subscribe([&](int index, TutorialStage&) { completed.push_back(index); });
    Start();
    Checker* shooter = aim.checker();
    Checker* target = aim.target();
    if (c.shooterOff) PushOff(shooter);
    if (c.targetOff) PushOff(target);
    // Nothing was shot, the checkers were moved by hand, so the action has to be started
    // explicitly for the rest test to run.
    tutorial->StartAction();
    // The first wait lets the rest test report, the second lets the stage's own delay pass before
    // its verdict. The extra 0.1 s is a margin of six frames each.
    Run(tutorial->updateDelay + 0.1f);
    Run(aim.delay + 0.1f);
    EXPECT_EQ(completed.size(), c.done ? 1u : 0u);
    if (!c.done) {
      // Laid out again and playable: a second try with fresh checkers.
      EXPECT_EQ(aim.tries(), 2);
      // Asked from the stage again, because the retry has laid out new checkers and the pointers
      // taken before the shot belong to the old ones.
      EXPECT_NE(aim.checker(), nullptr);
      EXPECT_TRUE(aim.checker()->inGame());
      EXPECT_TRUE(aim.target()->inGame());
      EXPECT_TRUE(tutorial->enableControlles);
    }
    tutorial->onStageCompleted.Unsubscribe(token);
    tutorial->Finish(true);
    tutorial->stages.clear();
  }
}

TEST_F(TutorialTest, TheBoosterStageFreezesUntilThePressAndItsRestTestStartsOnlyThen) {
  auto& stage = AddStage<BoosterTutorialStage>();
  stage.scheme = {{3}, {4}, 3};
  stage.booster = booster;
  // A long greeting: the opponent's shot has long come to rest when the game freezes.
  stage.delay = 9.0f;
  Start();
  // 9 + 3 + 3 = 15 seconds: the delay, a third of it again, and a margin in which a stage that did
  // not wait for the press could wrongly complete.
  Run(stage.delay + stage.delay / 3 + 3.0f);
  ASSERT_FALSE(stage.completed()) << "done before the player pressed anything";
  EXPECT_TRUE(stage.waitingForPress());
  EXPECT_FLOAT_EQ(engine.time().timeScale, 0.0f);
  // The opponent's shot is over and no new action may be running, or its rest would be taken for
  // the end of the player's kick.
  EXPECT_FALSE(tutorial->inAction());
  EXPECT_FALSE(gameScreen->messageView->shown()) << "praised before the press";
  EXPECT_TRUE(gameScreen->boosterButton->gameObject().activeSelf());
  // Frames keep coming while game time stands still, so a timer that ignored the time scale would
  // be caught here.
  Run(3.0f);  // frozen, however long the player waits
  EXPECT_TRUE(stage.waitingForPress());

  TapBooster();
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1.0f);
  EXPECT_TRUE(stage.pressed());
  // The press both restores the speed and starts the action, so the rest test now watches the
  // booster's kick.
  EXPECT_TRUE(tutorial->inAction());
  TapBooster();  // a second press kicks nothing and freezes nothing
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1.0f);
  Run(6.0f + stage.delay + tutorial->stageDelay);  // the kick rests, the praise, the pause
  EXPECT_TRUE(stage.completed());
  EXPECT_EQ(finished, std::vector<bool>{true});
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1.0f);
  EXPECT_FALSE(gameScreen->boosterButton->gameObject().activeSelf());
}

TEST_F(TutorialTest, TheTutorialEndsAtNormalSpeedAndGivesTheBoosterButtonBack) {
  int ownPresses = 0;
  // Set before the start, so that the stage has a handler to put aside and give back.
  gameScreen->onBoosterClicked = [&] { ++ownPresses; };
  auto& stage = AddStage<BoosterTutorialStage>();
  stage.scheme = {{3}, {4}, 3};
  stage.booster = booster;
  Start();
  // Stops 0.2 s after the expected freeze, so the tutorial is ended in its worst state: time at 0
  // and the button still taken over.
  Run(stage.delay + stage.delay / 3 + 0.2f);
  ASSERT_TRUE(stage.waitingForPress());
  ASSERT_FLOAT_EQ(engine.time().timeScale, 0.0f);
  tutorial->Finish(true);
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1.0f);
  EXPECT_FALSE(tutorial->inGame());
  EXPECT_TRUE(tutorial->checkers()[0].empty() && tutorial->checkers()[1].empty());
  // Fatal on purpose, because the next line calls the handler.
  ASSERT_TRUE(gameScreen->onBoosterClicked);
  gameScreen->onBoosterClicked();
  EXPECT_EQ(ownPresses, 1) << "the match's own booster handler is back";
  // Time runs again here, so a callback left over from the stage would get its chance to fire and
  // freeze the game once more.
  Run(3.0f);  // nothing the stage scheduled runs after the end
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1.0f);
}

}  // namespace
}  // namespace dd
