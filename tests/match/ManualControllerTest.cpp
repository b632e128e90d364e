/*
 * Follows a human side's turn from finger events on the screen to the shot that reaches the
 * driver. The fixture puts real checkers, a touch router, a camera rig and a ManualController for
 * side 0 into one engine, with a fake driver that records shots. Tests open a turn, press, drag
 * and release through the router, then read the driver's shots, the selection's view, the camera
 * and the recorded messages. Screen and the router's camera hook are inverses, so tests can speak
 * in table coordinates throughout.
 */
#include "match/ManualController.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "audio_text/SoundManager.h"
#include "audio_text/SoundSetup.h"
#include "match/AimIndicator.h"
#include "match/FakeDriver.h"
#include "match/Selection.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "shell/SceneResources.h"
#include "table/Checker.h"
#include "table/CheckerTemplate.h"
#include "table/DynamicCamera.h"
#include "table/ElementsController.h"
#include "table/Playground.h"
#include "table/PlaygroundBuilder.h"
#include "table/PlaygroundDesign.h"

namespace dd {
namespace {

// The classic table's cloth, under resting checker centres at 0.5.
constexpr float kCloth = 0.4f;
// Where the camera rests when nobody aims; its height is the 10 given in the fixture's base area.
// Tests compare with it to see whether an aim has moved the camera or let it go.
const Vector3 kBaseCamera{0.0f, 10.0f, 0.0f};

// A 1000 x 1000 screen looking straight down: 50 pixels a table unit, centre on the
// table's centre, screen right is +x and screen up +z.
Vector2 Screen(float x, float z) { return {500.0f + 50.0f * x, 500.0f + 50.0f * z}; }

// The driver's gate as is, with real checkers for each side.
struct TableDriver : testing_match::FakeDriver {
  // Filled by Place in id order, so sides[1][1] is the opponent's checker with id 1.
  std::array<Checkers, 2> sides;
  Checkers GetCheckers(int id) const override { return sides[static_cast<size_t>(id)]; }
  Checkers GetOpponentCheckers(int id) const override { return sides[static_cast<size_t>(1 - id)]; }
};

class ManualTest : public ::testing::Test {
 protected:
  ManualTest() {
    PhysicsWorld::Install(engine, PhysicsWorld::Settings{});
    InstallSound(engine, device);
    CheckerTemplate::Register(engine, CheckerTemplate::Design{});
    PlaygroundDesign design;
    design.layouts = {PlaygroundDesign::DefaultClassic()};
    table = &PlaygroundBuilder::Build(engine, design);
    table->InitScheme(0);

    router = &engine.CreateGameObject("Router").AddComponent<ElementsController>();
    // Undoes Screen: pixel (500, 350) becomes a ray from x 0, z -3 at height 10, pointing straight
    // down.
    router->gameCamera = [](Vector2 p) -> std::optional<Ray> {
      return Ray({(p.x - 500.0f) / 50.0f, 10.0f, (p.y - 500.0f) / 50.0f}, Vector3::down());
    };
    // Since the rays point straight down, going origin.y - kCloth along one, 9.6 units from height
    // 10, ends exactly on the cloth. The distance and layer arguments are not needed for that.
    router->raycast = [](const Ray& ray, float, int) -> std::optional<Vector3> {
      return ray.GetPoint(ray.origin.y - kCloth);
    };
    router->SetScreenSize({1000.0f, 1000.0f});

    GameObject& rig = engine.CreateGameObject("Rig");
    camera = &rig.AddComponent<DynamicCamera>();
    camera->pivot = &rig.transform();
    camera->cameraTransform = &engine.CreateGameObject("Camera", &rig.transform()).transform();
    camera->direction = Vector3::down();
    camera->baseArea = DynamicCamera::Area{45.0f, 10.0f, {2.0f, 3.0f}, {2.0f, 3.0f}};
    camera->ResetArea();

    // Both templates have to be registered before the controller is instantiated by name further
    // down.
    Selection::RegisterTemplate(engine, Selection::Design{});
    ManualController::Design d;
    // A pull under 0.5 units does not shoot and one of 2 gives full strength. Between them
    // strength is length over 2, so a pull of one unit gives 0.5.
    d.draggingRange = {0.5f, 2.0f};
    d.feedbacks = {{"Great", 2}, {"Nice", 1}};
    ManualController::Screen screen;
    // The screen's callbacks write into the fixture, which lets tests check what was shown and in
    // what order.
    screen.showMessage = [this](const std::string& text, float) { messages.push_back(text); };
    screen.showTimer = [this](float seconds) { timers.push_back(seconds); };
    screen.hideTimer = [this] { ++timerHides; };
    ManualController::RegisterTemplate(engine, d, screen);

    driver = &engine.CreateGameObject("Driver").AddComponent<TableDriver>();
    driver->Init(table, {});
    // Side 0 stands at z -2 and side 1 at z 2. The pull distances in the tests are measured from
    // own at (0, -2).
    own = &Place({0.0f, -2.0f}, 0, 0);
    Place({2.0f, -2.0f}, 0, 1);
    foreign = &Place({0.0f, 2.0f}, 1, 0);
    Place({2.0f, 2.0f}, 1, 1);

    controller = engine.Instantiate(ManualController::TEMPLATE_NAME)->GetComponent<ManualController>();
    // The controller is bound to the player first, so that the player's Init and StartRound
    // already reach it.
    controller->Init(player);
    player->Init(*driver);
    player->StartRound(0);
  }

  // Puts a checker on the table and makes it known to the driver twice: in its side's list, and in
  // the set that answers whether it is still in play.
  Checker& Place(Vector2 at, int side, int id) {
    Checker* c = Checker::Instantiate(engine, *table->checker(), {at.x, 0.5f, at.y}, table->GetCheckerRotation(side));
    c->Init(id, side, 0, *table);
    driver->sides[static_cast<size_t>(side)].push_back(c);
    driver->inPlay.insert({side, id});
    return *c;
  }

  // Opens the turn on the driver and hands the result to the player, so that both sides of the
  // gate agree on whose turn it is.
  void StartTurn(float timeLimit = 10.0f) { player->StartTurn(driver->OpenTurn(0), timeLimit); }
  // Presses on `checker` and pulls the finger to table point (x, z).
  void Pull(const Checker& checker, float x, float z) {
    // The press lands on the checker itself, while the drag goes to an absolute point: with own at
    // z -2, pulling to (0, -3) is a pull of one unit.
    Vector2 start = Screen(checker.position().x, checker.position().z);
    router->OnPointerDown(0, start);
    router->OnBeginDrag(0, start);
    router->OnDrag(0, Screen(x, z));
  }
  void Drop(float x, float z) { router->OnEndDrag(0, Screen(x, z)); }
  void Run(float seconds) {
    // Adding a half rounds to the nearest whole frame, so a product just under a whole number does
    // not lose one: 0.9 s runs 27 frames.
    for (int i = 0, n = static_cast<int>(seconds * 30.0f + 0.5f); i < n; ++i) engine.Frame(1.0f / 30.0f);
  }
  Selection& selection() { return *controller->selection(); }
  // False only when neither touches nor drops have a listener left on the router.
  bool Listening() const { return !router->onElementTouch.empty() || !router->onElementDrop.empty(); }
  // The clip of the sound service's last played voice.
  AudioClip::Ptr LastSound() {
    SoundManager* m = SoundManager::Find(engine);
    return m->audioSources[static_cast<size_t>(m->audioSourceIndex())]->clip();
  }
  AudioClip::Ptr Clip(SoundManager::Sound s) { return SoundManager::Find(engine)->clips[static_cast<size_t>(s)]; }

  // Members are destroyed in reverse order, so the player goes before the engine, and the engine
  // before the sound device installed in it.
  SilentAudioDevice device;
  Engine engine{Engine::Options{.seed = 3, .logSink = [](Log::Level, const std::string&) {}}};
  Playground* table = nullptr;
  ElementsController* router = nullptr;
  DynamicCamera* camera = nullptr;
  TableDriver* driver = nullptr;
  std::shared_ptr<Player> player = std::make_shared<Player>(0);
  ManualController* controller = nullptr;
  Checker* own = nullptr;
  Checker* foreign = nullptr;
  std::vector<std::string> messages;
  std::vector<float> timers;
  int timerHides = 0;
};

TEST_F(ManualTest, TurnStartGreetsEnablesOwnCheckersAndShowsTheTimerAfterTheMessage) {
  EXPECT_TRUE(own->disable);  // idle: nothing of the side can be picked
  StartTurn(10.0f);
  EXPECT_TRUE(controller->turnInProcess());
  EXPECT_FALSE(own->disable);
  EXPECT_TRUE(foreign->disable);
  EXPECT_TRUE(Listening());
  ASSERT_EQ(messages, std::vector<std::string>{"YourTurn"});
  Run(0.9f);
  EXPECT_TRUE(timers.empty());
  Run(0.2f);
  // The timer appears about a second into the turn, after 0.9 s and before 1.1 s, and shows what
  // is left of the ten seconds.
  EXPECT_EQ(timers, std::vector<float>{9.0f});
}

TEST_F(ManualTest, OnlyAnEnabledCheckerOfTheOwnSideIsPicked) {
  // Before the turn nothing listens and the side's checkers are disabled.
  Pull(*own, 0.0f, -3.0f);
  Drop(0.0f, -3.0f);
  EXPECT_EQ(selection().target(), nullptr);

  StartTurn();
  router->OnPointerDown(0, Screen(0.0f, 2.0f));  // the opponent's disabled checker
  EXPECT_EQ(selection().target(), nullptr);
  // Lifts the finger so that the later press with the same finger id starts a new touch.
  router->OnPointerUp(0, Screen(0.0f, 2.0f));
  foreign->disable = false;  // even when something lets it be picked, it is not ours
  // Raises the event directly, going round the router's own picking, so that only the controller's
  // check of the side can refuse the checker.
  router->onElementTouch.Invoke(*foreign);
  EXPECT_EQ(selection().target(), nullptr);
  EXPECT_FALSE(selection().visible());

  router->OnPointerDown(0, Screen(0.0f, -2.0f));
  EXPECT_EQ(selection().target(), own);
  EXPECT_TRUE(selection().visible());
  EXPECT_EQ(LastSound(), Clip(SoundManager::Sound::Select));
}

TEST_F(ManualTest, DragAimsAgainstThePullClampedToTheLongestPull) {
  StartTurn();
  Pull(*own, 0.0f, -3.0f);  // one unit behind: aim forward, half strength
  Selection::View& view = selection().view;
  // The tail lies where the finger is, one unit behind the checker, while the view's forward
  // points the opposite way, along the coming shot.
  EXPECT_EQ(view.tail->position() - view.transform->position(), Vector3(0.0f, 0.0f, -1.0f));
  EXPECT_EQ(view.transform->forward(), Vector3::forward());
  EXPECT_FLOAT_EQ(view.indicator->power(), 0.5f);

  router->OnDrag(0, Screen(-3.0f, -6.0f));  // five units away along (-3, -4)
  Vector3 tail = view.tail->position() - view.transform->position();
  // The pull of five units is cut to two but keeps its direction: (-3, -4) over 5 is (-0.6, -0.8).
  EXPECT_NEAR(tail.magnitude(), 2.0f, 1e-4f);
  EXPECT_EQ(tail.normalized(), Vector3(-0.6f, 0.0f, -0.8f));
  EXPECT_FLOAT_EQ(view.indicator->power(), 1.0f);
  // Stretched to the full, the finger's marker still lies on the cloth, not in it.
  EXPECT_GT(view.renderer->worldBounds().min().y, kCloth);
  EXPECT_GT(view.indicator->shaft->worldBounds().min().y, kCloth);
  // The camera backs off to keep the aim point, three units past the checker, in view.
  EXPECT_GT(camera->localPosition.y, kBaseCamera.y);
}

struct DropCase {
  const char* name;
  Vector2 to;        // where the finger is let go
  bool shoots;
  // Read only when the case shoots. Its length is the strength and its direction is opposite to
  // the pull.
  Vector3 shot;
};

TEST_F(ManualTest, DropShootsOnlyFromTheShortestPullOnWithStrengthByLength) {
  // From own at z -2 the pulls are 0.3, 0.5, 1 and 5 units. The first is under the limit of 0.5,
  // which itself still shoots at 0.5 / 2 = 0.25. The last is cut to 2, giving strength 1 along
  // (0.6, 0.8).
  const DropCase cases[] = {
      {"below the shortest pull", {0.0f, -2.3f}, false, {}},
      {"exactly the shortest pull", {0.0f, -2.5f}, true, {0.0f, 0.0f, 0.25f}},
      {"half the full pull", {0.0f, -3.0f}, true, {0.0f, 0.0f, 0.5f}},
      {"past the full pull", {-3.0f, -6.0f}, true, {0.6f, 0.0f, 0.8f}},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one driver, so shots left from the case before would upset the counts.
    driver->shots.clear();
    StartTurn();
    Pull(*own, c.to.x, c.to.y);
    Drop(c.to.x, c.to.y);
    EXPECT_FALSE(selection().visible());
    EXPECT_FALSE(own->view.renderer->material() == own->view.skins[0].selected);
    EXPECT_EQ(camera->localPosition, kBaseCamera);
    if (!c.shoots) {
      EXPECT_TRUE(driver->shots.empty());
      EXPECT_TRUE(controller->turnInProcess());  // the player may aim again
      // Without a shot the turn is still open, so it is closed on the driver and then on the
      // player before the next case opens its own. A shot ends the controller's turn by itself, as
      // the checks below show.
      driver->CloseTurn();
      player->FinishTurn();
      continue;
    }
    ASSERT_EQ(driver->shots.size(), 1u);
    EXPECT_EQ(driver->shots[0].side, 0);
    EXPECT_EQ(driver->shots[0].checker, own->id);
    EXPECT_EQ(driver->shots[0].vector, c.shot);
    EXPECT_FALSE(controller->turnInProcess());
    EXPECT_TRUE(own->disable);
    EXPECT_FALSE(Listening());
    // Nothing more reaches the driver from this turn.
    Pull(*own, 0.0f, -4.0f);
    Drop(0.0f, -4.0f);
    EXPECT_EQ(driver->shots.size(), 1u);
  }
}

TEST_F(ManualTest, TapSecondFingerAndPauseDropTheAimWithoutAShot) {
  struct Case {
    const char* name;
    std::function<void()> interrupt;
  };
  const Case cases[] = {
      {"second finger", [this] { router->OnPointerDown(1, Screen(3.0f, 0.0f)); }},
      {"pause", [this] { engine.SendApplicationPause(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartTurn();
    Pull(*own, 0.0f, -6.0f);
    ASSERT_TRUE(selection().visible());
    ASSERT_NE(camera->localPosition, kBaseCamera);
    // Comes while the first finger still holds a full pull. Its release afterwards must not shoot,
    // although the turn goes on.
    c.interrupt();
    EXPECT_FALSE(selection().visible());
    EXPECT_EQ(selection().target(), nullptr);
    EXPECT_EQ(camera->localPosition, kBaseCamera);
    Drop(0.0f, -6.0f);
    // Clears the fingers still down, such as the second one, so the next case starts with none.
    router->CancelAllTouches();
    EXPECT_TRUE(driver->shots.empty());
    EXPECT_TRUE(controller->turnInProcess());
    // Resumes the engine after the pause case, so that what follows does not run paused.
    engine.SendApplicationPause(false);
  }
  // A tap picks, then lets go without a shot.
  router->OnPointerDown(0, Screen(0.0f, -2.0f));
  // The turn opened in the last pass of the loop is still running, which is why the checker can be
  // picked here.
  EXPECT_TRUE(selection().visible());
  router->OnPointerUp(0, Screen(0.0f, -2.0f));
  EXPECT_FALSE(selection().visible());
  EXPECT_TRUE(driver->shots.empty());
}

TEST_F(ManualTest, TimeOutMidDragResetsTheCameraAndIgnoresTheLateDrop) {
  StartTurn();
  Pull(*own, 0.0f, -6.0f);
  ASSERT_NE(camera->localPosition, kBaseCamera);
  // Plays a time-out as the controller sees it: the turn is closed and finished while the finger
  // is still pulling.
  driver->CloseTurn();
  player->FinishTurn();
  EXPECT_EQ(camera->localPosition, kBaseCamera);
  EXPECT_FALSE(selection().visible());
  EXPECT_FALSE(controller->turnInProcess());
  EXPECT_TRUE(own->disable);
  EXPECT_FALSE(Listening());
  // At least once is enough, so hiding the timer more than once is allowed.
  EXPECT_GE(timerHides, 1);
  // The finger is still down; its late release neither aims nor shoots.
  router->OnDrag(0, Screen(0.0f, -7.0f));
  Drop(0.0f, -7.0f);
  EXPECT_TRUE(driver->shots.empty());
  EXPECT_EQ(camera->localPosition, kBaseCamera);
  // The turn's timer, were it still pending, stays away.
  Run(1.5f);
  // The 1.5 s run past the moment, about a second into a turn, at which the timer would have
  // appeared.
  EXPECT_TRUE(timers.empty());
}

TEST_F(ManualTest, CameraTakesTheSideViewEachRoundAndKeepsTheTurnsOwnTurning) {
  // A second controller for side 1 shares the camera and the router with the fixture's. Its round
  // starts last, so the camera is left at side 1's view and StartTurn has to bring side 0's back.
  auto side1 = std::make_shared<Player>(1);
  auto* other = engine.Instantiate(ManualController::TEMPLATE_NAME)->GetComponent<ManualController>();
  other->Init(side1);
  side1->Init(*driver);
  side1->StartRound(0);
  EXPECT_NEAR(Quaternion::Angle(camera->localRotation, Quaternion::Euler(0, 180, 0)), 0.0f, 1e-3f);

  StartTurn();
  EXPECT_NEAR(Quaternion::Angle(camera->localRotation, Quaternion::identity()), 0.0f, 1e-3f);
  router->onRotate.Invoke(96.0f);  // one inch at the fallback density: ten degrees
  EXPECT_NEAR(Quaternion::Angle(camera->localRotation, Quaternion::identity()), 10.0f, 1e-2f);
  driver->CloseTurn();
  player->FinishTurn();
  side1->StartTurn(driver->OpenTurn(1), 10.0f);
  // Side 1 sees its plain 180 degrees, not 190: the ten degrees belong to side 0 alone.
  EXPECT_NEAR(Quaternion::Angle(camera->localRotation, Quaternion::Euler(0, 180, 0)), 0.0f, 1e-3f);
  driver->CloseTurn();
  side1->FinishTurn();
  StartTurn();  // back to where this side left its view
  EXPECT_NEAR(Quaternion::Angle(camera->localRotation, Quaternion::identity()), 10.0f, 1e-2f);
}

TEST_F(ManualTest, PraiseFollowsAShotThatKnockedOutOpponentsWithoutLoss) {
  StartTurn();
  Pull(*own, 0.0f, -3.0f);
  Drop(0.0f, -3.0f);
  ASSERT_EQ(driver->shots.size(), 1u);
  driver->CheckerRemoved(*foreign);
  driver->CheckerRemoved(*driver->sides[1][1].get());
  StartTurn();  // the driver gives the turn back before it reports the turn completed
  // Two knock-outs reach the entry "Great", which takes the place of the usual greeting.
  EXPECT_EQ(messages.back(), "Great");
  EXPECT_EQ(LastSound(), Clip(SoundManager::Sound::Feedback));
  // Once the turn is reported completed the knock-outs no longer count, so the next turn opens
  // with the plain greeting.
  driver->TurnCompleted();
  driver->CloseTurn();
  player->FinishTurn();
  StartTurn();
  EXPECT_EQ(messages.back(), "YourTurn");
}

TEST_F(ManualTest, MatchEndReturnsTheIndicatorAndLaterCallsFindNobody) {
  StartTurn();
  Pull(*own, 0.0f, -6.0f);
  // The match ends in the middle of a pull, so the aim, the camera and the listeners must all be
  // let go at once.
  player->MatchFinish();
  EXPECT_FALSE(Listening());
  EXPECT_EQ(camera->localPosition, kBaseCamera);
  // The selection goes back to its pool instead of vanishing with the controller, ready to be used
  // again.
  EXPECT_EQ(SceneResources::current(engine).pooledCount(Selection::TEMPLATE_NAME), 1u);
  // One frame passes before the search, so that the controller's removal has taken effect. From
  // here on the fixture's controller pointer is stale, and neither it nor selection() may be used.
  engine.Frame(1.0f / 30);
  EXPECT_EQ(engine.FindObjectOfType<ManualController>(), nullptr);
  // The side's slots still point at the destroyed controller: they must do nothing.
  StartTurn();
  EXPECT_FALSE(Listening());
  // No controller is left to enable the side's checkers, so they stay disabled although a turn was
  // started.
  EXPECT_TRUE(own->disable);
}

}  // namespace
}  // namespace dd
