/*
 * Checks which shot the NaiveController picks and that it plays it by itself when its turn comes.
 * The fixture builds a real table, driver and timer. Tests then move discs into known positions,
 * ask ChooseShot directly, and run engine frames to see the shot happen.
 */
#include "match/NaiveController.h"

#include <gtest/gtest.h>

#include <memory>

#include "match/BotMatchHarness.h"
#include "match/Player.h"
#include "match/SingleMatchController.h"
#include "match/Timer.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "table/Checker.h"
#include "table/Playground.h"

namespace dd {
namespace {

// The yardstick opponent on a classic table of three a side, side 1 to move.
class Naive : public ::testing::Test {
 protected:
  void SetUp() override {
    PhysicsWorld::Install(engine);
    PlaygroundDesign design;
    design.layouts.push_back(PlaygroundDesign::DefaultClassic());
    table = &BotMatchHarness::BuildTable(engine, design, CheckerTemplate::Design{});
    GameObject& go = engine.CreateGameObject("Driver");
    driver = &go.AddComponent<SingleMatchController>();
    driver->timer = &go.AddComponent<Timer>();
    naive = &engine.CreateGameObject("Naive").AddComponent<NaiveController>();
    naive->Init(players[1]);
    MatchController::Config config;
    config.force.curve = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    config.force.multiplier = 100.0f;
    config.checkers = 3;
    // The final 1 gives side 1 the first turn, so the naive side's turn is already open when a
    // test begins.
    driver->Init(
        config, table, [](MatchController::State, const Match&) {}, {players[0], players[1]}, nullptr, 1);
  }
  void Place(int side, int id, Vector3 at) { driver->GetChecker(side, id)->Move(at, Quaternion::identity()); }

  Engine engine{Engine::Options{.seed = 2, .logSink = [](Log::Level, const std::string&) {}}};
  Playground* table = nullptr;
  SingleMatchController* driver = nullptr;
  NaiveController* naive = nullptr;
  std::shared_ptr<Player> players[2] = {std::make_shared<Player>(0), std::make_shared<Player>(1)};
};

TEST_F(Naive, FlicksItsDiscNearestToAnOpponentStraightAtItAtFullStrength) {
  struct Case {
    Vector3 own2, their0;
    Vector3 direction;
  };
  // Side 1's disc 2 is brought next to side 0's disc 0, in different directions.
  const Case cases[] = {
      {{1.0f, 0.0f, 0.5f}, {1.0f, 0.0f, -0.5f}, {0, 0, -1}},
      {{-1.5f, 0.0f, 0.0f}, {-0.5f, 0.0f, 0.0f}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    // Keeps the height the disc already has, so both discs lie level and the expected direction
    // has no vertical part.
    const float y = driver->GetChecker(1, 2)->position().y;
    Place(1, 2, {c.own2.x, y, c.own2.z});
    Place(0, 0, {c.their0.x, y, c.their0.z});
    int id = -1;
    Vector3 shot;
    ASSERT_TRUE(naive->ChooseShot(id, shot));
    EXPECT_EQ(id, 2);
    EXPECT_NEAR(shot.magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Distance(shot, c.direction), 0.0f, 1e-4f);
  }

  // On its turn it shoots that, after its pause.
  Rigidbody* body = driver->GetChecker(1, 2)->body.get();
  ASSERT_NE(body, nullptr);
  // ChooseShot only picks a shot; asking for it twice has not used up the turn.
  ASSERT_TRUE(driver->turnOpen());
  // Stops at least one frame short of the delay, and the three frames after it go past it. A delay
  // of 1 second, for example, would give 29 frames and then 32.
  for (int i = 0; i < static_cast<int>(naive->thinkDelay * 30) - 1; ++i) engine.Frame(1.0f / 30);
  EXPECT_TRUE(driver->turnOpen());
  for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 30);
  EXPECT_TRUE(driver->inAction());
  // The discs still lie as the second case left them, so the shot goes towards positive x.
  EXPECT_GT(body->velocity().x, 0.1f);  // on its way to side 0's disc 0
}

TEST_F(Naive, WithNothingToAimAtItDoesNotShoot) {
  // Puts side 0's discs far off the table, which leaves no target.
  for (const Ref<Checker>& c : driver->GetCheckers(0)) c->Move({0.0f, 0.5f, 30.0f}, Quaternion::identity());
  int id = -1;
  Vector3 shot;
  EXPECT_FALSE(naive->ChooseShot(id, shot));
}

}  // namespace
}  // namespace dd
