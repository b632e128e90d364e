/*
 * Throws dice through the real physics and checks what the controller reports. The fixture builds
 * a floor, a die template and a controller; a test starts a throw with Init, then steps the engine
 * frame by frame until the callback sets a flag or the time runs out. Other tests cover reading
 * the upward face, replacing a throw that is about to report, refusing one that cannot be made,
 * and the mesh given to each die.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "table/Dice.h"

using namespace dd;

namespace {

// A face's value is its index here, so results run from 0 to 5: with no rotation +y is up and the
// value is 0, and +x is face 2.
const std::vector<Vector3> kFaces = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};

// A floor, a die template of 6 cm and a controller with two drop points.
class DiceThrow : public ::testing::Test {
 protected:
  void SetUp() override {
    PhysicsWorld::Install(engine);
    GameObject& floor = engine.CreateGameObject("Floor");
    // The slab is 0.1 thick and centred at -0.05, which puts its top at y = 0, so the drop points'
    // heights are measured from the floor.
    floor.transform().SetPosition({0, -0.05f, 0});
    floor.AddComponent<BoxCollider>(Vector3{4, 0.1f, 4});
    die = {"Die", [](GameObject& go) {
             auto& body = go.AddComponent<Rigidbody>(0.03f);
             go.AddComponent<BoxCollider>(Vector3{0.06f, 0.06f, 0.06f});
             auto& dice = go.AddComponent<Dice>();
             dice.body = &body;
             dice.values = kFaces;
           }};
    controller = &engine.CreateGameObject("Dice").AddComponent<DiceController>();
    controller->dicePrefab = &die;
    controller->points = {{-0.2f, 0.4f, 0}, {0.2f, 0.4f, 0}};
    controller->torque = 0.002f;
  }

  // Steps until the throw completes, at most `seconds` of game time.
  bool RunUntil(const bool& done, float seconds) {
    // The flag is taken by reference because the callback changes it during Frame. A limit of 60
    // seconds gives at most 3600 frames, so a throw that never ends fails the test instead of
    // hanging it.
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done; ++i) engine.Frame(1.0f / 60);
    return done;
  }

  // The fixed seed keeps the random part of the throws the same from run to run.
  Engine engine{Engine::Options{.seed = 5}};
  Template die;
  DiceController* controller = nullptr;
};

}  // namespace

TEST_F(DiceThrow, ThrowsUntilTheFacesDifferThenReportsBoth) {
  bool done = false;
  std::vector<int> got;
  controller->Init(2, [&](const std::vector<int>& results) {
    got = results;
    done = true;
  });
  ASSERT_TRUE(RunUntil(done, 60.0f));
  ASSERT_EQ(got.size(), 2u);
  // Equal faces make the controller throw again, so a report for two dice always carries two
  // different values, and throws() may be more than 1.
  EXPECT_NE(got[0], got[1]);
  EXPECT_GE(controller->throws(), 1);
  for (int v : got) {
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 6);
  }
}

TEST_F(DiceThrow, NoReportBeforeThePhysicsHasMovedTheDie) {
  bool done = false;
  controller->delay = 0.0f;
  // With the delay at zero as well, only the missing physics steps can hold the report back during
  // these 30 frames.
  engine.SetTimeScale(0.0f);  // no physics steps: the die has not moved yet
  controller->Init(1, [&](const std::vector<int>&) { done = true; });
  for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60);
  EXPECT_FALSE(done);
  engine.SetTimeScale(1.0f);
  EXPECT_TRUE(RunUntil(done, 30.0f));  // one die never re-throws
  EXPECT_EQ(controller->throws(), 1);
}

TEST(DiceFaces, UpFaceIsTheFirstMostUpwardAndZeroWhenNoneIsAbove) {
  Engine engine{Engine::Options{.seed = 1}};
  auto& dice = engine.CreateGameObject("d").AddComponent<Dice>();
  dice.values = kFaces;
  EXPECT_EQ(dice.GetValue(), 0);
  // A quarter turn about z carries +x onto +y, so the face at index 2 becomes the highest.
  dice.transform().SetRotation(Quaternion::Euler(0, 0, 90));  // +x turns to point up
  EXPECT_EQ(dice.GetValue(), 2);
  // Both directions have a y of 0, so no face wins and the value falls back to 0.
  dice.values = {{1, 0, 0}, {0, 0, 1}};  // resting on an edge: nothing above the horizontal
  dice.transform().SetRotation(Quaternion::identity());
  EXPECT_EQ(dice.GetValue(), 0);
  // An empty list of results counts as different, so there is nothing that would call for another
  // throw.
  EXPECT_TRUE(engine.CreateGameObject("c").AddComponent<DiceController>().IsDiffirent({}));
}

TEST_F(DiceThrow, ANewThrowDropsAResultStillWaitingOutItsDelay) {
  int first = 0, second = 0;
  // Starts at -1, a count no throw can give, so the final check for 0 also proves that the second
  // callback ran.
  int rollingAtReport = -1;
  bool done = false;
  controller->Init(2, [&](const std::vector<int>&) { ++first; });
  bool waiting = false;
  // Stops on the first frame where the report is scheduled but not yet made, the only moment at
  // which a new throw can show that the old one is dropped.
  for (int i = 0; i < 60 * 60 && !waiting; ++i) {
    engine.Frame(1.0f / 60);
    waiting = controller->IsInvoking("Complete");
  }
  ASSERT_TRUE(waiting);
  // The next throw falls from high up: it is still in the air when the old delay ends.
  controller->points = {{-0.2f, 20.0f, 0}, {0.2f, 20.0f, 0}};
  controller->Init(2, [&](const std::vector<int>&) {
    ++second;
    rollingAtReport = controller->activeDices();
    done = true;
  });
  ASSERT_TRUE(RunUntil(done, 60.0f));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(rollingAtReport, 0);  // reported once the new dice lay still, not before
}

TEST_F(DiceThrow, AThrowThatCannotBeMadeIsRefusedAndLeavesNoDie) {
  Template empty{"NoDie", [](GameObject&) {}};
  struct Case {
    const char* what;
    const Template* prefab;
    std::vector<Vector3> points;
  };
  const Case cases[] = {
      {"no template", nullptr, {{0, 0.4f, 0}, {0.2f, 0.4f, 0}}},
      {"one drop point for two dice", &die, {{0, 0.4f, 0}}},
      {"a template without a die", &empty, {{0, 0.4f, 0}, {0.2f, 0.4f, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    controller->dicePrefab = c.prefab;
    controller->points = c.points;
    bool called = false;
    EXPECT_FALSE(controller->Init(2, [&](const std::vector<int>&) { called = true; }));
    EXPECT_EQ(controller->activeDices(), 0);
    // One second of frames gives a late callback the chance to show itself.
    for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60);
    EXPECT_FALSE(called);
    EXPECT_TRUE(engine.FindObjectsOfType<Dice>().empty());
  }
}

TEST_F(DiceThrow, EachDieShowsTheLookItIsGiven) {
  // The meshes are empty because only their addresses are compared.
  auto a = std::make_shared<const Mesh>(), b = std::make_shared<const Mesh>(), c = std::make_shared<const Mesh>();
  // Assigning to the same member keeps the controller's dicePrefab pointer valid while changing
  // what it builds.
  die = {"Die", [&](GameObject& go) {
           auto& body = go.AddComponent<Rigidbody>(0.03f);
           go.AddComponent<BoxCollider>(Vector3{0.06f, 0.06f, 0.06f});
           auto& dice = go.AddComponent<Dice>();
           dice.body = &body;
           dice.values = kFaces;
           dice.view.meshFilter = &go.AddComponent<MeshRenderer>();
           dice.view.meshes = {a, b, c};
         }};
  struct Case {
    std::vector<int> looks;
    std::shared_ptr<const Mesh> left, right;
  };
  // With looks {2, 1} the left die gets c and the right b. With no looks each die uses its own
  // index, giving a and b. Look 7 is past the three meshes and falls back to a.
  const Case cases[] = {{{2, 1}, c, b}, {{}, a, b}, {{7, 0}, a, a}};  // an unknown look shows the first
  for (const Case& k : cases) {
    controller->looks = k.looks;
    ASSERT_TRUE(controller->Init(2, [](const std::vector<int>&) {}));
    // The dice in play (pooled ones are inactive), left to right: die 0 drops on the left.
    std::vector<Dice*> all = engine.FindObjectsOfType<Dice>();
    ASSERT_EQ(all.size(), 2u);
    // The search order is not relied on. No frame has run since Init, so the dice are still at
    // their drop points, x = -0.2 and 0.2, and sorting by x recovers their numbers.
    std::sort(all.begin(), all.end(),
              [](Dice* x, Dice* y) { return x->transform().position().x < y->transform().position().x; });
    EXPECT_EQ(all[0]->view.meshFilter->mesh(), k.left);
    EXPECT_EQ(all[1]->view.meshFilter->mesh(), k.right);
  }
}
