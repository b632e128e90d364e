#include <gtest/gtest.h>

#include <cmath>

#include "ObstacleTestTable.h"
#include "table/DynamicObstacle.h"
#include "table/MovingObstacle.h"

using namespace dd;

namespace {

class Obstacles : public ::testing::Test, public dd::testing::ObstacleTestTable {
 protected:
  // A bar 0.4 wide and 1.2 deep sliding along x between -2 and 2 at checker height.
  MovingObstacle& AddMover(float startPosition, float speed = 2.0f, std::string name = "Mover") {
    GameObject& holder = engine.CreateGameObject(name);
    GameObject& bar = engine.CreateGameObject(name + "Bar", &holder.transform());
    auto& body = bar.AddComponent<Rigidbody>(5.0f);
    body.SetKinematic(true);
    auto& box = bar.AddComponent<BoxCollider>(Vector3{0.4f, kHeight, 1.2f});
    auto& dynamic = bar.AddComponent<DynamicObstacle>();
    dynamic.obstacleCollider = &box;
    auto& mover = holder.AddComponent<MovingObstacle>();
    mover.obstacle = &dynamic;
    EXPECT_TRUE(mover.Configure({.speed = speed, .startPoint = {-2, kHeight / 2, 0}, .endPoint = {2, kHeight / 2, 0},
                                 .startPosition = startPosition}));
    mover.Init();
    return mover;
  }
  // What a driver does each frame.
  void Drive(MovingObstacle& mover, int frames, float dt = 1.0f / 60) {
    for (int i = 0; i < frames; ++i) {
      engine.Frame(dt);
      mover.Refresh(dt);
    }
  }
  static float X(const MovingObstacle& m) { return m.obstacle->localPosition().x; }
};

TEST_F(Obstacles, PathFromTheMiddleToTheEndAndBack) {
  MovingObstacle& m = AddMover(0.5f);
  EXPECT_FLOAT_EQ(m.time(), 2.0f);
  EXPECT_NEAR(X(m), 0.0f, 1e-6f);
  EXPECT_EQ(m.obstacle->gameObject().tag(), Obstacle::TAG);
  m.Refresh(0.5f);
  EXPECT_NEAR(X(m), 1.0f, 1e-5f);  // heading for endPoint first
  m.Refresh(0.5f);
  EXPECT_NEAR(X(m), 2.0f, 1e-5f);  // time / 2 to reach it
  m.Refresh(1.0f);
  EXPECT_NEAR(X(m), 0.0f, 1e-5f);
  m.Refresh(1.0f);
  EXPECT_NEAR(X(m), -2.0f, 1e-5f);  // another `time` to be back at startPoint
  m.Refresh(0.25f);
  EXPECT_NEAR(X(m), -1.5f, 1e-5f);
  // The returned timer stays within one period and still names the same point.
  for (int i = 0; i < 10000; ++i) m.Refresh(0.37f);
  EXPECT_GE(m.timer(), 0.0f);
  EXPECT_LT(m.timer(), 2 * m.time());
  EXPECT_NEAR(X(m), m.GetPoint(m.timer()).x, 1e-5f);
}

TEST_F(Obstacles, ZeroLengthPathAndBadSpeedsStayPut) {
  MovingObstacle& m = AddMover(0.0f);
  ASSERT_TRUE(m.Configure({.speed = 1, .startPoint = {1, 0, 1}, .endPoint = {1, 0, 1}, .startPosition = 0.3f}));
  m.Init();
  EXPECT_FLOAT_EQ(m.time(), 0.0f);
  m.Refresh(1.0f);
  m.Sync(5.0f, 1.0f);
  EXPECT_EQ(m.obstacle->localPosition(), Vector3(1, 0, 1));

  // A speed written past Configure stops the obstacle with a log line, no NaN.
  m.endPoint = {3, 0, 1};
  m.speed = 0.0f;
  m.Init();
  EXPECT_TRUE(Logged("speed must be greater than 0"));
  m.Refresh(1.0f);
  EXPECT_TRUE(std::isfinite(X(m)));
}

TEST_F(Obstacles, DesignerValuesThatCannotWorkAreRefusedWithAMessage) {
  MovingObstacle& m = AddMover(0.0f);
  struct Case {
    MovingObstacle::Settings settings;
    const char* field;
  };
  const Case cases[] = {
      {{.speed = 0}, "speed"},
      {{.speed = -1}, "speed"},
      {{.speed = NAN}, "speed"},
      {{.speed = 1, .startPosition = 1.5f}, "startPosition"},
      {{.speed = 1, .maxOverlapRatio = -0.1f}, "maxOverlapRatio"},
      {{.speed = 1, .endPoint = {INFINITY, 0, 0}}, "endPoint"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(m.Configure(c.settings, &error)) << c.field;
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
  }
  EXPECT_FLOAT_EQ(m.speed, 2.0f);  // the working values stay
}

TEST_F(Obstacles, MovingObstacleShovesACheckerInsteadOfJumpingIntoIt) {
  MovingObstacle& m = AddMover(0.0f);
  Checker& k = AddChecker(0.0f, 0.0f);
  float deepest = 0.0f;
  bool touched = false;
  for (int i = 0; i < 90; ++i) {
    Drive(m, 1);
    touched |= !m.obstacle->checkers().empty();
    Vector3 c = m.obstacle->obstacleCollider->ClosestPoint(k.position());
    deepest = std::max(deepest, 1.0f - (c - k.position()).magnitude() / kRadius);
  }
  EXPECT_TRUE(touched);
  EXPECT_GT(k.position().x, 0.5f);  // pushed along the bar's travel
  EXPECT_LT(deepest, 0.5f);         // never far inside
  EXPECT_TRUE(k.inGame());
}

TEST_F(Obstacles, TurnsBackRatherThanPressDeeperIntoACheckerThatCannotMove) {
  MovingObstacle& m = AddMover(0.0f, 1.0f);
  Checker& k = AddChecker(-0.9f, 0.0f);
  k.body->SetConstraints(Rigidbody::FreezePosition | Rigidbody::FreezeRotation);
  float furthest = -2.0f;
  float lastTimer = 0.0f;
  bool reversed = false;
  for (int i = 0; i < 240 && !reversed; ++i) {
    engine.Frame(1.0f / 60);
    float before = X(m);
    float timer = m.Refresh(1.0f / 60);
    // A turn keeps the path point and does not move this frame.
    if (timer - lastTimer > 2.0f / 60) {
      reversed = true;
      EXPECT_NEAR(X(m), before, 1e-6f);
      EXPECT_GT(m.obstacle->GetOverlapRatio(Vector3::zero()), m.maxOverlapRatio);
    }
    lastTimer = timer;
    furthest = std::max(furthest, X(m));
  }
  ASSERT_TRUE(reversed);
  EXPECT_LT(furthest, -0.9f + kRadius);  // never reached the checker's centre
  Drive(m, 30);
  EXPECT_LT(X(m), furthest - 0.3f);  // heading back to startPoint
}

TEST_F(Obstacles, FollowerTracksItsDriverAtSpeedWithoutJumping) {
  MovingObstacle& driver = AddMover(0.0f, 2.0f, "Driver");
  MovingObstacle& follower = AddMover(0.0f, 2.0f, "Follower");
  const float dt = 1.0f / 60;
  for (int i = 0; i < 120; ++i) follower.Sync(driver.Refresh(dt), dt);
  EXPECT_NEAR(X(follower), X(driver), 1e-4f);
  EXPECT_FLOAT_EQ(follower.timer(), driver.timer());

  // A value far from its own: at most speed × dt per frame towards the new point.
  float start = X(follower);
  follower.Sync(driver.timer() + 1.0f, dt);  // two units away on the path
  EXPECT_NEAR(std::fabs(X(follower) - start), 2.0f * dt, 1e-4f);
  for (int i = 0; i < 120; ++i) follower.Sync(driver.timer() + 1.0f, dt);
  EXPECT_NEAR(X(follower), driver.GetPoint(driver.timer() + 1.0f).x, 1e-4f);

  // Garbage from the network changes nothing.
  Vector3 held = follower.obstacle->localPosition();
  follower.Sync(NAN, dt);
  follower.Sync(INFINITY, dt);
  EXPECT_EQ(follower.obstacle->localPosition(), held);
  EXPECT_TRUE(std::isfinite(follower.timer()));
}

TEST_F(Obstacles, OverlapRatioFromTheCheckersTouching) {
  MovingObstacle& m = AddMover(0.0f);
  DynamicObstacle& bar = *m.obstacle;
  EXPECT_FLOAT_EQ(bar.GetOverlapRatio(Vector3::zero()), 0.0f);  // nobody touching
  Checker& k = AddChecker(-2.0f + 0.2f + kRadius * 0.5f, 0.0f);  // half a radius into the bar
  Drive(m, 0);
  engine.Frame(1.0f / 120);
  ASSERT_EQ(bar.checkers().size(), 1u);
  EXPECT_EQ(bar.checkers()[0], &k);
  float now = bar.GetOverlapRatio(Vector3::zero());
  EXPECT_GT(now, 0.0f);
  EXPECT_GT(bar.GetOverlapRatio({0.1f, 0, 0}), now);  // shifted towards it: deeper
  EXPECT_FLOAT_EQ(bar.GetOverlapRatio({-1, 0, 0}), 0.0f);
  // Re-enabling the obstacle forgets its contacts.
  bar.gameObject().SetActive(false);
  bar.gameObject().SetActive(true);
  EXPECT_TRUE(bar.checkers().empty());
}

}  // namespace
