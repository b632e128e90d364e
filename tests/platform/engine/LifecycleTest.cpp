/*
 * Runs small engines frame by frame and checks which lifecycle calls components get, and in what
 * order, from waking to teardown. EventLog turns the calls into strings in a shared vector, while
 * Probe counts updates; the expectations then compare the whole list or the count. Waking and
 * enabling happen inside the call that creates or activates an object, whereas Start and Update
 * need a Frame, so the place of each Frame call decides what a test can expect.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EventLog.h"
#include "platform/engine/Engine.h"

using namespace dd;
using test::EventLog;
using ::testing::ElementsAre;

namespace {
// About 33 ms. The tests here count calls, not elapsed time, so nothing depends on the exact
// length.
constexpr float kFrame = 1.0f / 30.0f;

// Gains one per frame in which Update arrives, so a count that stays put proves that a frame
// passed the component by.
struct Probe : Component {
  int updates = 0;
  void Update() override { ++updates; }
};
}  // namespace

// Awake and OnEnable are logged before Instantiate returns. Start waits for the next frame and
// comes ahead of Update and LateUpdate in that same frame.
TEST(Lifecycle, InstantiateWakesInsideTheCallAndStartsBeforeFirstUpdate) {
  std::vector<std::string> log;  // outlives the engine, which logs its teardown
  Engine engine({.seed = 1});
  engine.templates().Register({"Piece", [&](GameObject& go) { go.AddComponent<EventLog>(log, "a"); }});
  GameObject* go = engine.Instantiate("Piece", {1, 2, 3});
  ASSERT_NE(go, nullptr);
  EXPECT_EQ(go->name(), "Piece");  // exactly the template's name: pools key on it
  EXPECT_EQ(go->transform().position(), Vector3(1, 2, 3));
  EXPECT_THAT(log, ElementsAre("a:awake", "a:enable"));
  engine.Frame(kFrame);
  EXPECT_THAT(log, ElementsAre("a:awake", "a:enable", "a:start", "a:update", "a:late"));
}

// The last template argument, false, creates the object inactive, so Instantiate logs nothing. The
// first activation gives awake and enable, the second only enable. No frame runs, hence no start
// in the list.
TEST(Lifecycle, InactiveTemplateWakesOnFirstActivationOnly) {
  std::vector<std::string> log;  // outlives the engine, which logs its teardown
  Engine engine({.seed = 1});
  engine.templates().Register({"Hidden", [&](GameObject& go) { go.AddComponent<EventLog>(log, "h"); }, false});
  GameObject* go = engine.Instantiate("Hidden");
  EXPECT_TRUE(log.empty());
  go->SetActive(true);
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_THAT(log, ElementsAre("h:awake", "h:enable", "h:disable", "h:enable"));
}

// The first frame brings the count to 1 and the second, with the parent off, leaves it there. The
// child keeps its own flag, so activeSelf stays true while activeInHierarchy is false, and
// switching the parent back on is enough to restore it.
TEST(Lifecycle, DeactivatingAParentStopsUpdatesOfTheSubtree) {
  Engine engine({.seed = 1});
  GameObject& parent = engine.CreateGameObject("parent");
  GameObject& child = engine.CreateGameObject("child", &parent.transform());
  auto& probe = child.AddComponent<Probe>();
  engine.Frame(kFrame);
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  engine.Frame(kFrame);
  EXPECT_EQ(probe.updates, 1);
  EXPECT_EQ(engine.FindObjectOfType<Probe>(), nullptr);  // inactive objects are not found
  parent.SetActive(true);
  EXPECT_EQ(engine.FindObjectOfType<Probe>(), &probe);
}

// The probe is disabled before its first frame, so it never gets an update. After Destroy the Ref
// turns false at once, but the object count is read only after the frame that removes the object.
TEST(Lifecycle, DisabledComponentGetsNoUpdateAndDestroyEndsHandles) {
  Engine engine({.seed = 1});
  GameObject& go = engine.CreateGameObject("x");
  auto& probe = go.AddComponent<Probe>();
  Ref<Probe> ref(&probe);
  probe.SetEnabled(false);
  engine.Frame(kFrame);
  EXPECT_EQ(probe.updates, 0);
  engine.Destroy(go);
  EXPECT_FALSE(ref);  // at once, before the memory goes at the end of the frame
  engine.Frame(kFrame);
  EXPECT_EQ(engine.objectCount(), 0u);
}

TEST(Lifecycle, StartOrderDoesNotMatterForWiringDoneInAwake) {
  // A hub that calls Init on a controller from its Start must work whether or not the
  // controller's own Start already ran.
  struct Controller : Component {
    bool initialised = false, started = false;
    void Init() { initialised = true; }
    void Start() override { started = true; }
  };
  // Start uses target without a null check, so target must be set before the first Frame.
  struct Hub : Component {
    Controller* target = nullptr;
    void Start() override { target->Init(); }
  };
  // The two arrangements swap which component sits on the object created first, so both orders of
  // Start are tried. Init and Start set separate flags, and neither may undo the other.
  for (bool hubFirst : {true, false}) {
    Engine engine({.seed = 1});
    GameObject& a = engine.CreateGameObject("a");
    GameObject& b = engine.CreateGameObject("b");
    Controller* c = nullptr;
    if (hubFirst) {
      auto& hub = a.AddComponent<Hub>();
      c = &b.AddComponent<Controller>();
      hub.target = c;
    } else {
      c = &a.AddComponent<Controller>();
      b.AddComponent<Hub>().target = c;
    }
    engine.Frame(kFrame);
    EXPECT_TRUE(c->initialised && c->started);
  }
}

// The result is depth first, with a parent ahead of its children and siblings by index: a, a1, b.
// Switching a off hides a1 as well.
TEST(Lifecycle, ComponentsInChildrenFollowHierarchyOrderAndSkipInactive) {
  Engine engine({.seed = 1});
  GameObject& root = engine.CreateGameObject("root");
  GameObject& a = engine.CreateGameObject("a", &root.transform());
  GameObject& b = engine.CreateGameObject("b", &root.transform());
  GameObject& a1 = engine.CreateGameObject("a1", &a.transform());
  // The probes are added in the order b, a1, a, so a result in order of adding would fail the
  // check.
  auto& pb = b.AddComponent<Probe>();
  auto& pa1 = a1.AddComponent<Probe>();
  auto& pa = a.AddComponent<Probe>();
  EXPECT_THAT(root.GetComponentsInChildren<Probe>(), ElementsAre(&pa, &pa1, &pb));
  a.SetActive(false);
  EXPECT_THAT(root.GetComponentsInChildren<Probe>(), ElementsAre(&pb));
  // The reorder happens while a is inactive and must still count once it is back: b, then a with
  // its child a1.
  b.transform().SetSiblingIndex(0);
  a.SetActive(true);
  EXPECT_THAT(root.GetComponentsInChildren<Probe>(), ElementsAre(&pb, &pa, &pa1));
}

// No Frame runs, so neither start nor update appears. Shutdown logs quit first, while the
// component is still enabled, then disable and destroy.
TEST(Lifecycle, ApplicationEventsReachComponentsBeforeTeardown) {
  std::vector<std::string> log;  // outlives the engine, which logs its teardown
  Engine engine({.seed = 1});
  engine.CreateGameObject("x").AddComponent<EventLog>(log, "x");
  engine.SendApplicationPause(true);
  engine.SendApplicationPause(true);  // no repeat for an unchanged state
  engine.Shutdown();
  EXPECT_THAT(log, ElementsAre("x:awake", "x:enable", "x:pause", "x:quit", "x:disable", "x:destroy"));
}

// Both engines have the same seed and live side by side, so a search answer or remembered handle
// kept in shared static state would leak from first into second.
TEST(Lifecycle, TwoEnginesDoNotSeeEachOther) {
  Engine first({.seed = 1}), second({.seed = 1});
  auto& probe = first.CreateGameObject("x").AddComponent<Probe>();
  first.services().Remember<Probe>(&probe);
  EXPECT_EQ(second.FindObjectOfType<Probe>(), nullptr);
  EXPECT_EQ(second.services().Remembered<Probe>(), nullptr);
  EXPECT_EQ(first.services().Remembered<Probe>(), &probe);
  // No Frame follows: the remembered handle must read as null right after Destroy, not just when
  // the memory goes.
  first.Destroy(probe.gameObject());
  EXPECT_EQ(first.services().Remembered<Probe>(), nullptr);  // remembered handles expire
}
