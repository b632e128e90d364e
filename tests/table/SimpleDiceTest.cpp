/*
 * Rolls a two-valued die on a simulated floor and checks when its result is reported. The fixture
 * builds the floor, a die template and a controller; tests either drop a die directly and listen
 * to its callback, or let the controller create one, wait and return it to the pool. Time passes
 * only through engine frames of 1/60 s, so each wait is a frame loop with a limit. The face lookup
 * is tested separately, without physics.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/AudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "shell/SceneResources.h"
#include "table/SimpleDice.h"
#include "table/SimpleDiceController.h"

using namespace dd;

namespace {

// Opposite faces name opposite players.
const std::vector<Dice::Value> kFaces = {{{0, 1, 0}, 1}, {{0, -1, 0}, 0}, {{1, 0, 0}, 0},
                                         {{-1, 0, 0}, 1}, {{0, 0, 1}, 1}, {{0, 0, -1}, 0}};

// A floor, a die template of 6 cm and a controller dropping it from 0.4 above.
class SimpleDiceRoll : public ::testing::Test {
 protected:
  void SetUp() override {
    PhysicsWorld::Install(engine);
    GameObject& floor = engine.CreateGameObject("Floor");
    // The floor is 0.1 thick and centred at -0.05, which puts its top at y = 0; a 0.06 die lying
    // on it therefore has its centre at 0.03.
    floor.transform().SetPosition({0, -0.05f, 0});
    floor.AddComponent<BoxCollider>(Vector3{4, 0.1f, 4});
    die = {"SimpleDie", [](GameObject& go) {
             auto& body = go.AddComponent<Rigidbody>(0.03f);
             go.AddComponent<BoxCollider>(Vector3{0.06f, 0.06f, 0.06f});
             auto& dice = go.AddComponent<SimpleDice>();
             dice.body = &body;
             dice.values = kFaces;
           }};
    controller = &engine.CreateGameObject("Dice").AddComponent<SimpleDiceController>();
    // The controller keeps a pointer to the template, so the template is a fixture member that
    // outlives the roll.
    controller->prefab = &die;
    controller->point = {0, 0.4f, 0};
    controller->torque = 0.002f;
    controller->soundEffect = SoundEffect::Make(*audio, 1, {}, {1, 1});
  }

  SimpleDice& Drop(Vector3 at) {
    SimpleDice* d = SimpleDice::Instantiate(engine, die, at, Quaternion::identity());
    EXPECT_NE(d, nullptr);
    return *d;
  }
  // The flag is taken by reference because a callback sets it during a frame; a copy would never
  // change. The limit is counted in frames: 5 seconds is at most 300.
  bool RunUntil(const bool& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done; ++i) engine.Frame(1.0f / 60);
    return done;
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine.Frame(1.0f / 60);
  }

  // Declared before the engine, so it is destroyed after the engine and the controller whose sound
  // was made from it.
  std::unique_ptr<AudioDevice> audio = AudioDevice::Open(false, [](const std::string&) {});
  Engine engine{Engine::Options{.seed = 3}};
  Template die;
  SimpleDiceController* controller = nullptr;
};

}  // namespace

TEST_F(SimpleDiceRoll, NoReportWhileStillAboveTheTableEvenWhenAtRest) {
  // One unit above the height limit with zero velocity: stillness alone must not count as landed.
  SimpleDice& dice = Drop({0, SimpleDice::MIN_HEIGHT + 1.0f, 0});
  dice.body->SetUseGravity(false);  // hangs still, like the top of its fall held forever
  bool reported = false;
  dice.Init(Vector3::zero(), [&](int) { reported = true; });
  Run(30);
  EXPECT_EQ(dice.body->velocity().sqrMagnitude(), 0.0f);
  EXPECT_FALSE(reported);
  EXPECT_TRUE(dice.inAction());

  dice.body->SetUseGravity(true);
  EXPECT_TRUE(RunUntil(reported, 20.0f));
  EXPECT_LT(dice.transform().position().y, SimpleDice::MIN_HEIGHT);
}

TEST_F(SimpleDiceRoll, NoReportBeforeThePhysicsHasMovedTheDie) {
  SimpleDice& dice = Drop({0, 0.03f, 0});  // already lying on the floor
  bool reported = false;
  // At time scale 0 frames run but the body does not move. Height and velocity already look like a
  // finished roll, so this shows that some simulated motion is required first.
  engine.SetTimeScale(0.0f);
  dice.Init(Vector3::zero(), [&](int) { reported = true; });
  Run(10);
  EXPECT_FALSE(reported);
  engine.SetTimeScale(1.0f);
  EXPECT_TRUE(RunUntil(reported, 5.0f));
}

TEST(SimpleDiceFaces, UpFaceGivesItsValue) {
  struct Case {
    Quaternion orientation;
    std::vector<Dice::Value> faces;
    int expected;
  };
  // Each face normal is turned by the orientation and the one pointing up wins. A 90 degree turn
  // about z carries +x to +y, giving that face's 0. In the edge case both faces hold 1, so the
  // expected 0 can only be the fallback.
  const Case cases[] = {
      {Quaternion::identity(), kFaces, 1},              // +y up
      {Quaternion::Euler(180, 0, 0), kFaces, 0},        // -y up
      {Quaternion::Euler(0, 0, 90), kFaces, 0},         // +x turned up
      {Quaternion::Euler(-90, 0, 0), kFaces, 1},        // +z turned up
      {Quaternion::identity(), {{{1, 0, 0}, 1}, {{0, 0, 1}, 1}}, 0},  // on an edge: nothing above
      {Quaternion::identity(), {{{0, 1, 0}, 1}, {{0, 1, 0}, 0}}, 1},  // the first of equals
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    EXPECT_EQ(SimpleDice::UpValue(c.faces, c.orientation), c.expected);
  }
}

TEST_F(SimpleDiceRoll, ControllerReportsTheLandedFaceAfterTheDelayAndPoolsTheDie) {
  controller->delay = 0.5f;
  // -1 is no face value, so a callback that never ran cannot pass for a result.
  int got = -1;
  bool done = false;
  controller->Init([&](int v) {
    got = v;
    done = true;
  });
  EXPECT_EQ(controller->soundEffect.audioSourceIndex(), 1);
  SimpleDice* dice = controller->dice();
  ASSERT_NE(dice, nullptr);
  while (dice->inAction()) {
    engine.Frame(1.0f / 60);
    // Ends the loop with a failure if the die never settles.
    ASSERT_LT(engine.time().time, 30.0f);
  }
  // Read before the delay runs out, because the die is then deactivated and pooled. The pointer
  // stays usable afterwards since the object is kept, not destroyed.
  const int landed = dice->GetValue();
  const float settledAt = engine.time().time;
  ASSERT_TRUE(RunUntil(done, 5.0f));
  EXPECT_GE(engine.time().time - settledAt, controller->delay - 1e-3f);
  EXPECT_EQ(got, landed);
  EXPECT_EQ(controller->dice(), nullptr);
  EXPECT_FALSE(dice->gameObject().activeSelf());
  EXPECT_EQ(SceneResources::current(engine).pooledCount("SimpleDie"), 1u);
}

TEST_F(SimpleDiceRoll, EmulatePlaysOnlyTheSound) {
  controller->Emulate();
  // A few frames pass so that a die created late would be noticed too.
  Run(5);
  EXPECT_EQ(controller->soundEffect.audioSourceIndex(), 1);
  EXPECT_EQ(controller->dice(), nullptr);
  EXPECT_EQ(engine.FindObjectOfType<SimpleDice>(), nullptr);
}
