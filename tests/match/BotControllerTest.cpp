#include "match/BotController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "match/BotMatchHarness.h"
#include "match/Player.h"
#include "match/SingleMatchController.h"
#include "match/Timer.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "table/Checker.h"
#include "table/Playground.h"

namespace dd {
namespace {

using Option = BotController::Option;

// A bot on side 0 against a side that never shoots, on a one-layout table whose spots
// and obstacles each test writes down. The bot is exact (best option, no errors) and
// its power is the path length / 100, so a shot's length tells the length measured.
class Bot : public ::testing::Test {
 protected:
  void Lay(std::vector<Vector3> own, std::vector<Vector3> theirs, std::vector<PlaygroundDesign::Element> elements = {},
           int gridSize = 6) {
    PhysicsWorld::Install(engine);
    PlaygroundDesign design;
    design.gridSize = gridSize;
    PlaygroundDesign::Layout layout;
    layout.kind = PlaygroundDesign::Layout::Kind::Custom;
    layout.name = "Test";
    layout.spots = {own, theirs};
    layout.elements = std::move(elements);
    design.layouts.push_back(layout);
    Playground& table = BotMatchHarness::BuildTable(engine, design, CheckerTemplate::Design{});

    GameObject& go = engine.CreateGameObject("Driver");
    driver = &go.AddComponent<SingleMatchController>();
    driver->timer = &go.AddComponent<Timer>();
    bot = &engine.CreateGameObject("Bot").AddComponent<BotController>();
    bot->calculateDelay = {delay, delay};
    bot->distanceToForce = AnimationCurve::Linear(0.0f, 0.0f, 100.0f, 1.0f);
    bot->Init(sides[0]);
    auto turn = sides[0]->onTurnStart;
    sides[0]->onTurnStart = [this, turn](Player::ShotCallback shoot, float limit) {
      turn([this, shoot](int id, Vector3 v) {
        shots.push_back({id, v});
        return shoot(id, v);
      }, limit);
    };
    MatchController::Config config;
    config.force.curve = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    config.force.multiplier = 1.0f;
    config.checkers = static_cast<int>(own.size());
    config.timeLimit = timeLimit;
    driver->Init(config, &table, nullptr, {sides[0], sides[1]}, nullptr, 0);
  }

  Checker& Own(int id) { return *driver->GetChecker(0, id); }
  Checker& Theirs(int id) { return *driver->GetChecker(1, id); }
  // Where the option from own checker `c` at their checker `t` ranks.
  int Rank(int c, int t) {
    const auto& options = bot->options();
    for (size_t i = 0; i < options.size(); ++i)
      if (options[i]->checker == &Own(c) && options[i]->target == &Theirs(t)) return static_cast<int>(i);
    return -1;
  }
  const Option& At(int c, int t) { return *bot->options().at(static_cast<size_t>(Rank(c, t))); }

  struct Shot {
    int checker;
    Vector3 vector;
  };

  Engine engine{Engine::Options{.seed = 9}};
  float delay = 100.0f;  // tests call CalculateHit themselves
  float timeLimit = 0.0f;
  std::shared_ptr<Player> sides[2] = {std::make_shared<Player>(0), std::make_shared<Player>(1)};
  SingleMatchController* driver = nullptr;
  BotController* bot = nullptr;
  std::vector<Shot> shots;
};

PlaygroundDesign::Element Wall(Vector3 at, Vector3 size) {
  PlaygroundDesign::Element e;
  e.type = "Obstacle";
  e.vectors["position"] = at;
  e.vectors["size"] = size;
  return e;
}

void ExpectNear(Vector3 got, Vector3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST_F(Bot, ExactBotStrikesTheCheapestCleanKnockOut) {
  // Both targets are in the clear; the one by the far edge leaves with the shorter path.
  Lay({{0, 0.5f, -3}, {3.2f, 0.5f, -4.6f}}, {{-1.5f, 0.5f, 3.5f}, {1.5f, 0.5f, 0}});
  bot->CalculateHit();
  ASSERT_EQ(bot->options().size(), 4u);
  EXPECT_EQ(Rank(0, 0), 0);
  const Option& best = At(0, 0);
  EXPECT_TRUE(best.isPathClean());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].checker, 0);
  const float length = Vector3::Distance(Own(0).position(), best.exitPoint) +
                       Vector3::Distance(Theirs(0).position(), best.exitPoint);
  ExpectNear(shots[0].vector, best.direction * (length / 100.0f));
  EXPECT_NEAR(best.exitPoint.z, 5.0f, 1e-3f);  // leaves by the far edge
  EXPECT_LT(best.exitCost, At(0, 1).exitCost);
  EXPECT_FALSE(bot->turnInProcess());
}

TEST_F(Bot, CheckersInTheWayRankAfterEveryCleanShot) {
  // Own checker 2 stands between own checker 0 and target 0.
  Lay({{-2, 0.5f, -3}, {2, 0.5f, -3}, {-2, 0.5f, 0}}, {{-2, 0.5f, 2.5f}, {2, 0.5f, 2.5f}});
  bot->CalculateHit();
  const Option& blocked = At(0, 0);
  ASSERT_EQ(blocked.collisions.size(), 1u);
  EXPECT_EQ(blocked.collisions[0], &Own(2));
  for (const auto& o : bot->options())
    if (o->isPathClean()) {
      EXPECT_LT(Rank(o->checker->id, o->target->id), Rank(0, 0));
    }
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(bot->options().front()->isPathClean());
}

TEST_F(Bot, AnOwnCheckerBeyondTheTargetWeighsMoreThanOneInFront) {
  // Left: an own checker behind target 0 (it would follow the target off). Right: an
  // own checker in front of target 1. Both on the line of fire.
  Lay({{-2, 0.5f, -3}, {-2, 0.5f, 3}, {2, 0.5f, -3}, {2, 0.5f, -1.5f}}, {{-2, 0.5f, 0}, {2, 0.5f, 1.5f}});
  bot->CalculateHit();
  const Option& beyond = At(0, 0);
  const Option& front = At(2, 1);
  ASSERT_EQ(beyond.collisions.size(), 1u);
  ASSERT_EQ(front.collisions.size(), 1u);
  EXPECT_NEAR(beyond.collisionScore, 1000.0f, 1.0f);  // dead on the line: 1000 x 1
  EXPECT_NEAR(front.collisionScore, 100.0f, 0.1f);
  EXPECT_LT(Rank(2, 1), Rank(0, 0));
}

TEST_F(Bot, ObstaclesRankLastAndOneInFrontSendsTheCheckerElsewhere) {
  // The wall between own checker 0 and target 0; own checker 1 has a clear line.
  Lay({{0, 0.5f, -3}, {3, 0.5f, -3}}, {{0, 0.5f, 3}, {3, 0.5f, 3}}, {Wall({0, 0.8f, 0}, {1.5f, 0.6f, 0.3f})});
  bot->CalculateHit();
  const Option& walled = At(0, 0);
  ASSERT_FALSE(walled.obstacles.empty());
  EXPECT_TRUE(walled.CheckFrontObstacle());
  for (const auto& o : bot->options())
    if (o->obstacles.empty()) {
      EXPECT_LT(Rank(o->checker->id, o->target->id), Rank(0, 0));
    }

  // The walled option as the bot's choice: a free grid spot instead of the target.
  Vector3 spot;
  ASSERT_TRUE(bot->FindRelocationPoint(walled, spot));
  EXPECT_TRUE(bot->CheckSpot(spot, 0.5f));
  EXPECT_FALSE(bot->CheckSpot(Own(1).position(), 0.5f));
}

TEST_F(Bot, ObstacleInFrontWithNoFreeSpotGivesTheZeroShot) {
  Lay({{0, 0.5f, -3}}, {{0, 0.5f, 3}}, {Wall({0, 0.8f, 0}, {1.5f, 0.6f, 0.3f})}, 0);
  bot->CalculateHit();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].vector, Vector3::zero());
}

TEST_F(Bot, CoincidentPairsAreSkipped) {
  Lay({{0, 0.5f, 0}, {1, 0.5f, -2}}, {{0, 0.5f, 0}, {1, 0.5f, 2}});
  bot->CalculateHit();
  EXPECT_EQ(bot->options().size(), 3u);  // four pairs, one without a line of fire
  EXPECT_EQ(Rank(0, 0), -1);
  for (const auto& o : bot->options()) EXPECT_NEAR(o->direction.magnitude(), 1.0f, 1e-5f);
}

TEST_F(Bot, CleanShotWithoutAnExitIsMeasuredToTheTarget) {
  // Straight down onto the target: the line of fire never reaches an edge.
  Lay({{2, 2.5f, 2}}, {{2, 0.5f, 2}});
  bot->CalculateHit();
  const Option& o = *bot->options().at(0);
  ASSERT_TRUE(o.isPathClean());
  EXPECT_EQ(o.exitPoint, Vector3::zero());
  EXPECT_TRUE(std::isinf(o.exitCost));
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NEAR(shots[0].vector.magnitude() * 100.0f, 2.0f, 1e-3f);  // not |P| + |T| from the origin
}

TEST_F(Bot, ATurnThatTimesOutBeforeTheThinkingIsDoneGetsNoShot) {
  delay = 3.0f;
  timeLimit = 1.0f;
  Lay({{0, 0.5f, -3}}, {{0, 0.5f, 3}});
  for (int i = 0; i < 45; ++i) engine.Frame(1.0f / 30);  // side 1's turn now
  EXPECT_EQ(driver->match()->round()->player, 1);
  for (int i = 0; i < 90; ++i) engine.Frame(1.0f / 30);
  EXPECT_TRUE(shots.empty());
}

TEST_F(Bot, DrawsComeFromTheSharedSource) {
  delay = 0.0f;
  Lay({{-1, 0.5f, -3}, {1, 0.5f, -3}}, {{-1, 0.5f, 3}, {1, 0.5f, 3}});
  bot->accuracy = {{-5, 5}, {1, 2}, {0.5f, 1.5f}};
  const uint64_t before = Random(engine.random()).NextU64();
  bot->CalculateHit();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NE(Random(engine.random()).NextU64(), before);
}

TEST_F(Bot, MatchEndRemovesTheBot) {
  Lay({{0, 0.5f, -3}}, {{0, 0.5f, 3}});
  driver->FinishMatch(MatchController::State::Aborted);  // no sides told: the bot stays
  EXPECT_NE(engine.FindObjectOfType<BotController>(), nullptr);
  sides[0]->MatchAborted();
  engine.Frame(1.0f / 30);
  EXPECT_EQ(engine.FindObjectOfType<BotController>(), nullptr);
}

}  // namespace
}  // namespace dd
