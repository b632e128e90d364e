// The development parts of the online play: the driver that measures a turn-replay
// message, the component that brings a hand-built table to life, its labelled spots.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "match/BotMatchHarness.h"
#include "match/Timer.h"
#include "online/TestEngine.h"
#include "online/TestMatchController.h"
#include "online/TestPoint.h"
#include "online/TurnPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "table/Checker.h"
#include "table/DynamicObstacle.h"
#include "table/MovingObstacle.h"
#include "table/Playground.h"

namespace dd::test {
namespace {

// Gives each test an engine with physics and a built table, stepped by hand in frames of 1/60
// second. SetUp installs the physics settings before it builds the table, then runs one frame, so
// a test starts on a table that has been stepped once. The table pointer refers to what BuildTable
// returned and is not freed here.
class Harness : public ::testing::Test {
 protected:
  void SetUp() override {
    assets = BotMatchHarness::LoadAssets(std::string(DD_SOURCE_DIR) + "/assets", engine.log());
    PhysicsWorld::Settings physics;
    physics.contactDistance = 0.02f;
    PhysicsWorld::Install(engine, physics);
    table = &BotMatchHarness::BuildTable(engine, assets.table, assets.checker);
    engine.Frame(kFrame);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kFrame);
  }
  static constexpr float kFrame = 1.0f / 60.0f;

  // Declared before engine because the log sink writes into it: it exists before the engine's
  // constructor can log and is destroyed only after the engine is gone.
  std::vector<std::string> log;
  Engine engine{Engine::Options{.seed = 3, .logSink = [this](Log::Level, const std::string& l) { log.push_back(l); }}};
  BotMatchHarness::Assets assets;
  Playground* table = nullptr;
};

TEST_F(Harness, TheMeasuringDriverRecordsOneShotAndItsSizeIsEveryKeyFrameWithItsPresentComponents) {
  GameObject& go = engine.CreateGameObject("TestMatchController");
  auto& driver = go.AddComponent<TestMatchController>();
  // Both parts are hooked up before Init; the next test leaves them out and gets an abort.
  driver.timer = &go.AddComponent<Timer>();
  driver.turnPlayer = &go.AddComponent<TurnPlayer>();
  driver.updateDelay = 0.25f;
  std::vector<std::shared_ptr<dd::Player>> sides = {std::make_shared<dd::Player>(0, 0),
                                                    std::make_shared<dd::Player>(1, 1)};
  dd::Player::ShotCallback shoot;
  // Side 0 keeps the shot callback it is handed, so the test can strike by hand once Init has
  // opened the turn.
  sides[0]->onTurnStart = [&shoot](dd::Player::ShotCallback s, float) { shoot = std::move(s); };
  int completedTurns = 0;
  driver.onTurnCompleted.Subscribe([&] { ++completedTurns; });
  std::vector<MatchController::State> results;
  MatchController::Config config;
  config.force = assets.settings.force;
  config.checkers = 3;
  config.timeLimit = 60.0f;
  driver.Init(
      config, table, [&](MatchController::State s, const Match&) { results.push_back(s); }, sides);
  ASSERT_TRUE(shoot) << "side 0 shoots at once: no countdown, no die";
  const int piece = driver.GetCheckers(0).front()->id;
  ASSERT_TRUE(shoot(piece, Vector3(0.1f, 0.0f, 0.8f)));
  // Waits for the recording size to appear, for at most 1800 frames or 30 seconds, so a driver
  // that does not finish fails the assertion instead of hanging the test.
  for (int i = 0; i < 60 * 30 && !driver.recordedBytes(); ++i) engine.Frame(kFrame);
  ASSERT_TRUE(driver.recordedBytes());
  size_t expected = 0, frames = 0;
  for (const TurnPlayer::Actor& a : driver.turnPlayer->actors())
    for (const TurnPlayer::KeyFrame& k : a.frames) {
      // Four bytes per key frame plus two for each bit set in its mask: three bits set make 4 + 2
      // * 3 = 10 bytes.
      expected += 4 + 2 * static_cast<size_t>(std::popcount(k.mask));
      ++frames;
    }
  EXPECT_GT(frames, 10u) << "the struck piece moved for a while";
  EXPECT_EQ(*driver.recordedBytes(), expected);
  bool logged = false;
  for (const std::string& l : log)
    logged |= l.find("recording is " + std::to_string(expected) + " bytes") != std::string::npos;
  EXPECT_TRUE(logged);
  // The harness stops after the one shot: no outcome, no next turn, no result.
  Frames(120);
  // Checked after two further seconds, so a turn end that came late would be caught as well.
  EXPECT_EQ(completedTurns, 0);
  EXPECT_FALSE(driver.turnOpen());
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(driver.turnPlayer->state(), TurnPlayer::State::None);
}

TEST_F(Harness, TheMeasuringDriverIsRefusedWithoutARecorder) {
  auto& driver = engine.CreateGameObject("TestMatchController").AddComponent<TestMatchController>();
  std::vector<MatchController::State> results;
  // The driver has neither timer nor turnPlayer here. No frame runs before the check, so the abort
  // must be reported from inside Init itself, and just once.
  driver.Init({}, table, [&](MatchController::State s, const Match&) { results.push_back(s); },
              {std::make_shared<dd::Player>(0, 0), std::make_shared<dd::Player>(1, 1)});
  EXPECT_EQ(results, std::vector<MatchController::State>{MatchController::State::Aborted});
}

TEST_F(Harness, TheBenchBringsItsCheckersAndObstaclesToLifeWithoutAMatch) {
  GameObject& bench = engine.CreateGameObject("Bench");
  // Two labelled spots where the pieces go.
  for (const char* label : {"left", "right"}) {
    GameObject& spot = engine.CreateGameObject(label, &bench.transform());
    spot.AddComponent<TestPoint>().label = label;
    spot.transform().SetPosition({std::string(label) == "left" ? -1.0f : 1.0f, 0.5f, 2.0f});
  }
  ASSERT_NE(TestPoint::Find(engine, "left"), nullptr);
  EXPECT_EQ(TestPoint::Find(engine, "middle"), nullptr);
  for (const char* label : {"left", "right"}) {
    Checker* c =
        Checker::Instantiate(engine, *table->checker(), TestPoint::Find(engine, label)->spot(), Quaternion::identity());
    ASSERT_NE(c, nullptr);
    // Hangs each checker under the bench, the object that gets the TestEngine component below.
    c->transform().SetParent(&bench.transform());
  }
  GameObject& path = engine.CreateGameObject("Path", &bench.transform());
  GameObject& bar = engine.CreateGameObject("Bar", &path.transform());
  bar.AddComponent<Rigidbody>(5.0f).SetKinematic(true);
  auto& dynamic = bar.AddComponent<DynamicObstacle>();
  dynamic.obstacleCollider = &bar.AddComponent<BoxCollider>(Vector3{0.4f, 0.2f, 1.2f});
  auto& mover = path.AddComponent<MovingObstacle>();
  mover.obstacle = &dynamic;
  // Four units at speed 2 take two seconds, so the half second measured later stays well inside
  // the first pass.
  ASSERT_TRUE(mover.Configure({.speed = 2.0f, .startPoint = {-2, 0.1f, -2}, .endPoint = {2, 0.1f, -2}}));
  // Added last, when the checkers and the obstacle are already below the bench; the checks follow
  // one frame later.
  auto& tester = bench.AddComponent<TestEngine>();
  tester.playground = table;
  Frames(1);
  ASSERT_EQ(tester.checkers().size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const Checker* c = tester.checkers()[i].get();
    // Ids follow the order of creation: left is 0 and right is 1, which is why entry 1 is expected
    // at x = 1 below.
    EXPECT_EQ(c->id, static_cast<int>(i));
    EXPECT_EQ(c->type(), 0);
    EXPECT_TRUE(c->inGame());
  }
  EXPECT_NEAR(tester.checkers()[1]->position().x, 1.0f, 1e-3f);
  ASSERT_EQ(tester.movingObstacles().size(), 1u);
  const float before = mover.obstacle->localPosition().x;
  Frames(30);
  // 30 frames of 1/60 second at speed 2 cover one unit. The tolerance of 0.05 allows for one frame
  // more or less, about 0.033.
  EXPECT_NEAR(mover.obstacle->localPosition().x - before, 1.0f, 0.05f) << "half a second at 2 a second";
}

}  // namespace
}  // namespace dd::test
