/*
 * Feeds hand-written finger events to an input router and compares the events it sends out with an
 * expected list. A screen point goes through the router's gameCamera to a ray, through raycast to
 * a table point, and from there to an element in reach. A finger that holds an element can tap,
 * drag, drop or cancel it, while a dragging finger without one rotates the view. The fixture logs
 * these events as lines of text, and TakeLog hands the lines over and empties the log, so a
 * comparison covers what happened since the last one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "table/ElementsController.h"
#include "table/InteractiveElement.h"

namespace dd {
namespace {

// A 1000 x 1000 screen over a table plane at y = 0 that spans [-9, 9] in x and z, seen
// straight down from 10 units up with a 90 degree field of view: one table unit is 50
// pixels, the screen centre is the table centre, screen right is +x and screen up +z.
constexpr float kScreen = 1000.0f;
// Smaller than the 10 units seen from the centre to the screen's edge, which leaves a 50 pixel
// strip where a screen point misses the table.
constexpr float kTableHalf = 9.0f;
constexpr int kTableLayer = 3;

// Inverse of the camera's view at its default place: table point (2, -3) gives pixel (600, 350).
// Once a test moves the camera, the pixel stays but the table point under it changes.
Vector2 Screen(float x, float z) { return {kScreen / 2 + 50 * x, kScreen / 2 + 50 * z}; }

struct PinholeCamera {
  Vector3 position{0, 10, 0};
  Quaternion rotation = Quaternion::Euler(90, 0, 0);
  float fieldOfView = 90.0f;

  // Maps the pixel to -1..1 across the screen and scales it by the tangent of half the field of
  // view, which is 1 at 90 degrees. Pixel (600, 350) becomes the local direction (0.2, -0.3, 1);
  // turned to look down from 10 units up, it meets the table at (2, -3).
  Ray ScreenPointToRay(Vector2 p) const {
    float t = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    Vector3 local{(p.x / kScreen * 2 - 1) * t, (p.y / kScreen * 2 - 1) * t, 1};
    return Ray(position, rotation * local);
  }
};

std::optional<Vector3> HitTable(const Ray& ray, float maxDistance, int layerMask) {
  // Level and upward rays never reach the plane from above, and leaving early also keeps the
  // division below away from zero.
  if (!(layerMask & (1 << kTableLayer)) || ray.direction.y >= 0) return std::nullopt;
  float along = -ray.origin.y / ray.direction.y;
  if (along > maxDistance) return std::nullopt;
  Vector3 hit = ray.GetPoint(along);
  if (std::fabs(hit.x) > kTableHalf || std::fabs(hit.z) > kTableHalf) return std::nullopt;
  return hit;
}

struct Piece : InteractiveElement {};

class RouterTest : public ::testing::Test {
 protected:
  RouterTest() {
    router = &engine.CreateGameObject("Router").AddComponent<ElementsController>();
    // The camera is read at each call, so a test that moves it changes the next ray without wiring
    // anything again.
    router->gameCamera = [this](Vector2 p) -> std::optional<Ray> { return camera.ScreenPointToRay(p); };
    router->raycast = HitTable;
    router->layerMask = 1 << kTableLayer;
    router->SetScreenSize({kScreen, kScreen});
    // Subscribing here puts the log ahead of handlers that tests add later, so a touch line is
    // written before such a handler can react.
    Listen();
  }

  // Registers straight away, so the order of AddPiece calls is the registration order that settles
  // ties.
  Piece& AddPiece(const std::string& name, float x, float z, int priority = 0) {
    auto& piece = engine.CreateGameObject(name).AddComponent<Piece>();
    piece.transform().SetPosition({x, 0, z});
    piece.priority = priority;
    piece.RegisterElement();
    return piece;
  }

  void Listen() {
    auto name = [](InteractiveElement& e) { return e.gameObject().name(); };
    router->onElementTouch.Subscribe([=, this](InteractiveElement& e) { log.push_back("touch " + name(e)); });
    router->onElementTap.Subscribe([=, this](InteractiveElement& e) { log.push_back("tap " + name(e)); });
    router->onElementCancel.Subscribe([=, this](InteractiveElement& e) { log.push_back("cancel " + name(e)); });
    router->onElementDrag.Subscribe(
        [=, this](InteractiveElement& e, Vector3 p) { log.push_back("drag " + name(e) + At(p)); });
    router->onElementDrop.Subscribe(
        [=, this](InteractiveElement& e, Vector3 p) { log.push_back("drop " + name(e) + At(p)); });
    router->onRotate.Subscribe([this](float amount) {
      std::ostringstream s;
      s << "rotate " << amount;
      log.push_back(s.str());
    });
  }

  // Rounds to whole table units, which keeps float noise out of the expected lines: x = -8.6 is
  // written as -9. The height is left out because hits lie on y = 0.
  static std::string At(Vector3 p) {
    std::ostringstream s;
    s << " " << std::lround(p.x) << "," << std::lround(p.z);
    return s.str();
  }

  std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

  Engine engine{Engine::Options{.seed = 1}};
  PinholeCamera camera;
  ElementsController* router = nullptr;
  std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

TEST_F(RouterTest, FixtureSeesTheTableWhereExpected) {
  EXPECT_EQ(router->ScreenToTable(Screen(2, -3)).value(), Vector3(2, 0, -3));
  EXPECT_FALSE(router->ScreenToTable(Screen(9.5f, 0)));  // past the table's edge
}

TEST_F(RouterTest, PicksByPriorityThenDistanceThenRegistration) {
  // Reach is activeRadius 1 + bound 1 = 2 units.
  Piece& a = AddPiece("A", 0, 0);
  Piece& b = AddPiece("B", 1, 0);
  AddPiece("Twin", -1, 0);  // as far from the origin as B
  EXPECT_EQ(router->GetElementAtPoint({0.9f, 0, 0}), &b) << "nearer pivot wins";
  EXPECT_EQ(router->GetElementAtPoint({0, 0, 0}), &a);
  EXPECT_EQ(router->GetElementAtPoint({0, 0, 1}), &a);
  a.disable = true;
  EXPECT_EQ(router->GetElementAtPoint({0, 0, 0}), &b) << "equal distance: registered first";
  EXPECT_EQ(router->GetElementAtPoint({3, 0, 0}), nullptr) << "exactly at reach is out of reach";
  EXPECT_EQ(router->GetElementAtPoint({2.9f, 0, 0}), &b);

  // From (1, 0, 0) B is 0 away and High 0.9, so distance alone would choose B.
  Piece& high = AddPiece("High", 1.9f, 0, 1);
  EXPECT_EQ(router->GetElementAtPoint({1, 0, 0}), &high) << "priority beats a nearer pivot";
  Piece& hidden = AddPiece("Hidden", 6, 6, -1);
  EXPECT_EQ(router->GetElementAtPoint({6, 0, 6}), nullptr) << "negative priority is never picked";
  hidden.priority = 0;
  EXPECT_EQ(router->GetElementAtPoint({6, 0, 6}), &hidden);

  router->activeRadius = 0;
  // Reach is now the bound of 1 alone: Hidden is 1.5 away, which the earlier reach of 2 would have
  // covered.
  EXPECT_EQ(router->GetElementAtPoint({6, 0, 7.5f}), nullptr);
}

TEST_F(RouterTest, TapNeedsTheReleaseOverTheSameElement) {
  AddPiece("A", 0, 0);
  AddPiece("B", 5, 0);
  router->OnPointerDown(0, Screen(0.2f, 0));
  router->OnPointerUp(0, Screen(0.1f, 0));
  EXPECT_EQ(TakeLog(), (Lines{"touch A", "tap A"}));
  EXPECT_TRUE(router->touchs().empty());
  EXPECT_EQ(router->poolSize(), 1u);

  // Released over another element, or off the table: no tap, the touch is let go.
  router->OnPointerDown(0, Screen(0, 0));
  router->OnPointerUp(0, Screen(5, 0));
  router->OnPointerDown(0, Screen(0, 0));
  router->OnPointerUp(0, Screen(9.5f, 0));
  EXPECT_EQ(TakeLog(), (Lines{"touch A", "cancel A", "touch A", "cancel A"}));
  EXPECT_EQ(router->poolSize(), 1u) << "records are recycled";
}

TEST_F(RouterTest, DragEndsInADropWhicheverOfReleaseAndDragEndComesFirst) {
  AddPiece("A", 0, 0);
  // Both orders must log the drop exactly once and leave no touch behind for the next round, which
  // uses the same finger id.
  for (bool releaseFirst : {false, true}) {
    router->OnPointerDown(7, Screen(0, 0));
    router->OnBeginDrag(7, Screen(0.5f, 0));
    router->OnDrag(7, Screen(3, 2));
    if (releaseFirst) router->OnPointerUp(7, Screen(4, 2));
    router->OnEndDrag(7, Screen(4, 2));
    if (!releaseFirst) router->OnPointerUp(7, Screen(4, 2));
    EXPECT_EQ(TakeLog(), (Lines{"touch A", "drag A 3,2", "drop A 4,2"})) << releaseFirst;
    EXPECT_TRUE(router->touchs().empty());
  }
}

TEST_F(RouterTest, DragOffTheTableGivesNoDragAndNoDrop) {
  AddPiece("A", 0, 0);
  router->OnPointerDown(0, Screen(0, 0));
  router->OnBeginDrag(0, Screen(0, 0));
  // x = 9.5 is past the table's half-width of 9, so the ray finds no table point and no drag goes
  // out; ending off the table too turns the drop into a cancel.
  router->OnDrag(0, Screen(9.5f, 0));
  router->OnEndDrag(0, Screen(9.8f, 0));
  EXPECT_EQ(TakeLog(), (Lines{"touch A", "cancel A"}));
}

TEST_F(RouterTest, FingerWithoutElementRotatesBySignedTravel) {
  AddPiece("A", 0, 0);
  router->OnPointerDown(0, {950, 500});  // misses the table: no element
  router->OnBeginDrag(0, {950, 500});
  router->OnDrag(0, {950, 800});  // counter-clockwise about the screen centre
  router->OnDrag(0, {950, 500});  // back: clockwise
  router->OnDrag(0, {950, 500});  // no travel
  // Travel is the pixel distance between two events: 300 left and 300 up make 424.264. The sign
  // tells the side, plus for counter-clockwise about the centre.
  router->OnDrag(0, {650, 800});  // from (450, 0) to (150, 300) about the centre: turning left
  router->OnEndDrag(0, {650, 800});
  EXPECT_EQ(TakeLog(), (Lines{"rotate 300", "rotate -300", "rotate 0", "rotate 424.264"}));
}

TEST_F(RouterTest, SecondFingerCancelsAndBothFingersOnlyRotate) {
  AddPiece("A", 0, 0);
  AddPiece("B", 4, 0);
  router->OnPointerDown(0, Screen(0, 0));
  router->OnBeginDrag(0, Screen(0, 0));
  // The second press cancels A at once, and from here on neither finger holds an element, so the
  // ends below give no drop and no tap.
  router->OnPointerDown(1, Screen(4, 0));
  ASSERT_EQ(router->touchs().size(), 2u);
  EXPECT_EQ(router->FindTouch(1)->element, nullptr) << "a second finger picks nothing";
  // Starts at the screen centre, where a move has no turning side, and counts as positive: 2 units
  // are 100 pixels.
  router->OnDrag(0, Screen(0, 2));
  router->OnBeginDrag(1, Screen(4, 0));
  router->OnDrag(1, Screen(4, 1));
  router->OnEndDrag(0, Screen(0, 2));
  router->OnPointerUp(1, Screen(4, 1));
  router->OnEndDrag(1, Screen(4, 1));
  Lines expected{"touch A", "cancel A", "rotate 100", "rotate 50"};
  EXPECT_EQ(TakeLog(), expected);
  EXPECT_TRUE(router->touchs().empty());
}

TEST_F(RouterTest, FingerInTheLeftOrBottomMarginKeepsDraggingEveryFrame) {
  // Left and bottom start 100 pixels in, and 100 + 900 reaches the right and top edges, so just
  // two sides have a margin.
  EXPECT_EQ(router->safeDraggingRect(), Rect(100, 100, 900, 900));
  AddPiece("A", 0, 0);
  router->OnPointerDown(0, Screen(0, 0));
  router->OnBeginDrag(0, Screen(0, 0));
  router->OnDrag(0, Screen(-8, 0));  // x = 100: just inside
  engine.Frame(1.0f / 30);
  router->OnDrag(0, Screen(-8, 5));
  router->OnDrag(0, Screen(0, 9.9f));  // top edge, off the table: the safe rectangle reaches it
  engine.Frame(1.0f / 30);
  EXPECT_EQ(TakeLog(), (Lines{"touch A", "drag A -8,0", "drag A -8,5"}));

  router->OnDrag(0, Screen(-8.6f, 1));  // x = 70: inside the margin
  ASSERT_TRUE(router->FindTouch(0)->autoDragging);
  engine.Frame(1.0f / 30);
  // The view under a resting finger changes (the camera turns): each frame casts again,
  // and a frame whose ray misses the table gives nothing.
  camera.position = {-1, 10, 0};
  // From x = -1 the finger aims at -9.6, off the table, so this frame logs nothing; from 0.5 it
  // aims at -8.1, which is logged as -8.
  engine.Frame(1.0f / 30);
  camera.position = {0.5f, 10, 0};
  engine.Frame(1.0f / 30);
  EXPECT_EQ(TakeLog(), (Lines{"drag A -9,1", "drag A -9,1", "drag A -8,1"}));
}

TEST_F(RouterTest, AutoDragStopsOnceTheFingerIsBackInside) {
  AddPiece("A", 0, 0);
  router->OnPointerDown(0, Screen(0, 0));
  router->OnBeginDrag(0, Screen(0, 0));
  router->OnDrag(0, Screen(2, -8.6f));  // y = 70: bottom margin
  engine.Frame(1.0f / 30);
  camera.position = {0, 10, 1};
  engine.Frame(1.0f / 30);
  router->OnDrag(0, Screen(2, -4));
  // Back inside, a resting finger gives no more drags, so this frame and the one after the drop
  // add no lines.
  engine.Frame(1.0f / 30);
  router->OnEndDrag(0, Screen(2, -4));
  engine.Frame(1.0f / 30);
  EXPECT_EQ(TakeLog(), (Lines{"touch A", "drag A 2,-9", "drag A 2,-9", "drag A 2,-8", "drag A 2,-3", "drop A 2,-3"}));
}

TEST_F(RouterTest, AFingerHoldingAnElementKeepsTheViewOfItsPress) {
  int snapshots = 0;
  router->freezeView = [this, &snapshots]() -> ElementsController::ScreenRay {
    ++snapshots;
    // The capture copies the whole camera, so the returned function keeps the view of this moment
    // however the fixture's camera moves later.
    return [frozen = camera](Vector2 p) -> std::optional<Ray> { return frozen.ScreenPointToRay(p); };
  };
  AddPiece("A", 0, 0);
  AddPiece("B", 4, 0);
  router->OnPointerDown(0, Screen(0, 0));
  router->OnBeginDrag(0, Screen(0, 0));
  router->OnDrag(0, Screen(0, -4));
  // The camera backs off to twice its height: through the live camera the same pixel
  // would lie twice as far, but the finger's aim stays as the player made it, whether
  // it moves, rests in the margin or lets go.
  camera.position = {0, 20, 0};
  // Through the live camera at height 20 this pixel would give (0, -8); the held view still gives
  // (0, -4).
  router->OnDrag(0, Screen(0, -4));
  router->OnDrag(0, Screen(-8.6f, -4));  // into the margin
  engine.Frame(1.0f / 30);
  router->OnEndDrag(0, Screen(-8.6f, -4));
  EXPECT_EQ(TakeLog(),
            (Lines{"touch A", "drag A 0,-4", "drag A 0,-4", "drag A -9,-4", "drag A -9,-4", "drop A -9,-4"}));

  // The next press picks through the camera as it is now: (2, 0) on screen is B at (4, 0).
  router->OnPointerDown(0, Screen(2, 0));
  router->OnPointerUp(0, Screen(2, 0));
  EXPECT_EQ(TakeLog(), (Lines{"touch B", "tap B"}));
  EXPECT_EQ(snapshots, 2);
  // A finger on empty table holds no view.
  router->OnPointerDown(0, Screen(6, 6));
  EXPECT_FALSE(router->FindTouch(0)->view);
  EXPECT_EQ(snapshots, 2);
}

TEST_F(RouterTest, RemovingAHeldElementCancelsItsFinger) {
  Piece& a = AddPiece("A", 0, 0);
  router->OnPointerDown(0, Screen(0, 0));
  router->OnBeginDrag(0, Screen(0, 0));
  a.UnregisterElement();
  EXPECT_FALSE(a.registered());
  // The finger stays down without its element, so 3 units of travel turn into 150 pixels of
  // rotation.
  router->OnDrag(0, Screen(0, 3));  // the finger now rotates
  router->OnEndDrag(0, Screen(0, 3));
  EXPECT_EQ(TakeLog(), (Lines{"touch A", "cancel A", "rotate 150"}));
  EXPECT_TRUE(router->elements().empty());

  // Destroyed while held: cancelled once, never dragged or dropped as a dead element.
  Piece& b = AddPiece("B", 0, 0);
  router->OnPointerDown(0, Screen(0, 0));
  router->OnBeginDrag(0, Screen(0, 0));
  // The log reads the element's name inside the cancel event, so the cancel has to come while the
  // object can still be read, and before the drag below turns into a rotation.
  engine.Destroy(b.gameObject());
  router->OnDrag(0, Screen(0, 1));
  engine.Frame(1.0f / 30);
  router->OnEndDrag(0, Screen(0, 1));
  EXPECT_EQ(TakeLog(), (Lines{"touch B", "cancel B", "rotate 50"}));
  EXPECT_TRUE(router->elements().empty());
}

TEST_F(RouterTest, NoFingerOutlivesPauseFocusLossOrPointerCancel) {
  AddPiece("A", 0, 0);
  // The drop step takes the fingers away and the after step puts the engine back, so the following
  // rounds start from a running, focused game.
  struct Case {
    const char* name;
    std::function<void()> drop;
    std::function<void()> after;
  };
  const Case cases[] = {
      {"pause", [&] { engine.SendApplicationPause(true); }, [&] { engine.SendApplicationPause(false); }},
      {"focus loss", [&] { engine.SendApplicationFocus(false); }, [&] { engine.SendApplicationFocus(true); }},
      {"pointer cancel", [&] { router->OnPointerCancel(0); }, [] {}},
  };
  for (const Case& c : cases) {
    for (bool secondFinger : {false, true}) {
      router->OnPointerDown(0, Screen(0, 0));
      router->OnBeginDrag(0, Screen(0, 0));
      router->OnDrag(0, Screen(-8.6f, 0));  // auto-dragging
      // The second press already cancels A, so the drop that follows must not cancel it again;
      // both rounds expect the same lines. OnPointerCancel(0) has to clear finger 1 as well.
      if (secondFinger) router->OnPointerDown(1, Screen(3, 3));
      c.drop();
      EXPECT_TRUE(router->touchs().empty()) << c.name;
      c.after();
      // The lost fingers' late events find nothing, and nothing drags on by itself.
      engine.Frame(1.0f / 30);
      router->OnDrag(0, Screen(1, 1));
      router->OnEndDrag(0, Screen(1, 1));
      router->OnPointerUp(1, Screen(3, 3));
      EXPECT_EQ(TakeLog(), (Lines{"touch A", "drag A -9,0", "cancel A"})) << c.name << secondFinger;
    }
  }
}

TEST_F(RouterTest, PressWithAnIdAlreadyDownReplacesTheLostFinger) {
  AddPiece("A", 0, 0);
  AddPiece("B", 4, 0);
  router->OnPointerDown(0, Screen(0, 0));  // its release never came
  // Same id, so the first finger is dropped with a cancel before the new press picks its element;
  // without that, A would stay held with no event left to release it.
  router->OnPointerDown(0, Screen(4, 0));
  ASSERT_EQ(router->touchs().size(), 1u);
  router->OnPointerUp(0, Screen(4, 0));
  EXPECT_EQ(TakeLog(), (Lines{"touch A", "cancel A", "touch B", "tap B"}));
}

TEST_F(RouterTest, EventsForUnknownFingersAndNonFinitePositionsAreIgnored) {
  AddPiece("A", 0, 0);
  router->OnBeginDrag(3, Screen(0, 0));
  router->OnDrag(3, Screen(1, 0));
  router->OnEndDrag(3, Screen(1, 0));
  router->OnPointerUp(3, Screen(1, 0));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  router->OnPointerDown(1, {nan, 10});
  EXPECT_TRUE(router->touchs().empty());
  router->OnPointerDown(1, Screen(0, 0));
  router->OnBeginDrag(1, Screen(0, 0));
  router->OnDrag(1, {std::numeric_limits<float>::infinity(), 0});
  EXPECT_EQ(router->FindTouch(1)->position, Screen(0, 0));
  router->OnEndDrag(1, {nan, nan});  // ends the finger, but has no table point
  EXPECT_EQ(TakeLog(), (Lines{"touch A", "cancel A"}));
  EXPECT_TRUE(router->touchs().empty());
}

TEST_F(RouterTest, RaysAreLimitedToTheRouterDistanceAndLayers) {
  AddPiece("A", 0, 0);
  // From the screen centre the ray goes straight down at any height, so it still points at A and
  // only its length, one more than DISTANCE, rules it out.
  camera.position = {0, ElementsController::DISTANCE + 1, 0};
  router->OnPointerDown(0, {kScreen / 2, kScreen / 2});
  router->OnPointerUp(0, {kScreen / 2, kScreen / 2});
  camera.position = {0, 10, 0};
  router->layerMask = 1 << (kTableLayer + 1);
  router->OnPointerDown(0, Screen(0, 0));
  router->OnPointerUp(0, Screen(0, 0));
  EXPECT_TRUE(TakeLog().empty());
  router->gameCamera = nullptr;  // no camera wired: nothing is ever hit
  router->layerMask = 1 << kTableLayer;
  EXPECT_FALSE(router->ScreenToTable(Screen(0, 0)));
}

TEST_F(RouterTest, HandlersMayRemoveElementsAndUnsubscribeDuringDispatch) {
  Piece& a = AddPiece("A", 0, 0);
  Event<InteractiveElement&>::Token once = 0;
  once = router->onElementTouch.Subscribe([&](InteractiveElement& e) {
    router->onElementTouch.Unsubscribe(once);
    // Removal in the middle of the touch event: the finger must come out of it without an element,
    // as the rotation of 50 shows.
    router->RemoveElement(e);  // the piece left the table as it was touched
  });
  router->OnPointerDown(0, Screen(0, 0));
  router->OnBeginDrag(0, Screen(0, 0));
  router->OnDrag(0, Screen(0, 1));
  router->OnEndDrag(0, Screen(0, 1));
  EXPECT_EQ(TakeLog(), (Lines{"touch A", "cancel A", "rotate 50"}));

  // A cancel handler that presses again while every finger is being dropped.
  a.RegisterElement();
  router->onElementCancel.Subscribe([&](InteractiveElement&) {
    // The list is already empty when the cancel goes out, so a press made here is new and must not
    // be swept away with the old fingers. The point (5, 5) is about 7 units from A, so it adds no
    // touch line.
    if (router->touchs().empty()) router->OnPointerDown(9, Screen(5, 5));
  });
  router->OnPointerDown(0, Screen(0, 0));
  router->OnPointerCancel(0);
  EXPECT_EQ(TakeLog(), (Lines{"touch A", "cancel A"}));
  ASSERT_EQ(router->touchs().size(), 1u);
  EXPECT_EQ(router->touchs().front()->id, 9);
}

TEST_F(RouterTest, ElementsFindTheSceneRouterOrSayWhy) {
  EXPECT_EQ(ElementsController::Find(engine), router);
  std::vector<std::string> lines;
  // This engine has no router, so registering must fail with a single log line and leave the piece
  // unregistered.
  Engine bare(Engine::Options{.seed = 1, .logSink = [&](Log::Level, const std::string& l) { lines.push_back(l); }});
  auto& loose = bare.CreateGameObject("Loose").AddComponent<Piece>();
  loose.RegisterElement();
  EXPECT_FALSE(loose.registered());
  EXPECT_EQ(lines, (std::vector<std::string>{"Elements controller not found"}));

  Piece& a = AddPiece("A", 0, 0);
  a.RegisterElement();  // twice: still one entry
  EXPECT_EQ(router->elements().size(), 1u);
}

}  // namespace
}  // namespace dd
