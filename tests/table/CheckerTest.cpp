#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TableFixture.h"

namespace dd::test {
namespace {

constexpr float kFullPower = 300.0f;

TEST(CheckerTest, LeavesAtEachSideOfTheBoundsOnce) {
  const Vector3 directions[] = {Vector3::right(), Vector3::left(), Vector3::forward(), Vector3::back()};
  for (Vector3 d : directions) {
    TableFixture f;
    Checker& c = f.Place({0.0f, 0.5f, 0.0f});
    ASSERT_TRUE(c.Hit(d * kFullPower * 1.5f));
    f.Run(4.0f);
    EXPECT_EQ(f.removals, 1) << "direction " << d.x << "," << d.z;
    EXPECT_FALSE(c.inGame());
    // Out of play it may tumble off; the callback never comes again.
    EXPECT_EQ(c.body->constraints(), Rigidbody::None);
    f.Run(2.0f);
    EXPECT_EQ(f.removals, 1);
    EXPECT_LT(c.position().y, 0.0f) << "a disc past the edge falls off the table";
  }
}

TEST(CheckerTest, StillOutsideIsKeptUntilMovedAndReplayPlacementRemoves) {
  TableFixture f;
  Checker& resting = f.Place({3.8f, 0.5f, 0.0f});
  f.Run(0.5f);
  EXPECT_TRUE(resting.inGame()) << "a disc at rest is never tested";
  resting.Hit({0.0f, 0.0f, 20.0f});
  f.Run(0.2f);
  EXPECT_FALSE(resting.inGame());
  EXPECT_EQ(f.removals, 1);

  Checker& replayed = f.Place({0.0f, 0.5f, 0.0f}, 1, 0);
  replayed.Move({0.0f, 0.5f, 6.0f}, Quaternion::identity());
  EXPECT_FALSE(replayed.inGame());
  EXPECT_EQ(f.removals, 2);
}

TEST(CheckerTest, StrikeWithNonFiniteForceIsRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (Vector3 force : {Vector3(nan, 0, 0), Vector3(0, 0, inf), Vector3(-inf, nan, 1)}) {
    TableFixture f;
    Checker& c = f.Place({0.0f, 0.5f, 0.0f});
    EXPECT_FALSE(c.Hit(force));
    f.Run(0.5f);
    EXPECT_TRUE(f.Logged("not finite"));
    EXPECT_EQ(c.body->velocity(), Vector3::zero());
    EXPECT_EQ(c.position(), Vector3(0.0f, 0.5f, 0.0f));
    EXPECT_TRUE(c.inGame());
  }
}

TEST(CheckerTest, RestingCheckerIsBroughtToTheTableHeight) {
  TableFixture f;
  Checker& c = f.Place({1.0f, 0.9f, -2.0f});
  f.Run(0.1f);
  EXPECT_FLOAT_EQ(c.position().y, f.table->height);
  EXPECT_FLOAT_EQ(c.position().x, 1.0f);
  EXPECT_FLOAT_EQ(c.position().z, -2.0f);
}

TEST(CheckerTest, OverlappingCheckersAreSeparatedToTwiceTheRange) {
  TableFixture f;
  Checker& a = f.Place({0.0f, 0.5f, 0.3f}, 0, 0);
  Checker& b = f.Place({0.0f, 0.5f, 0.0f}, 1, 0);
  // Placed discs rest; contacts between two resting bodies are not looked at.
  a.body->WakeUp();
  f.Run(0.2f);
  Vector3 d = a.position() - b.position();
  EXPECT_NEAR(d.magnitude(), 2.0f * a.minBoundsRange, 0.02f);
  EXPECT_NEAR(std::fabs(Vector3::Dot(d.normalized(), Vector3::forward())), 1.0f, 1e-3f);

  // Coincident centres part along x, to exactly the range; the height is kept.
  Checker& c = f.Place({-2.0f, 0.5f, 1.0f}, 0, 1);
  c.CorrectOverlap({-2.0f, 0.3f, 1.0f});
  EXPECT_EQ(c.position(), Vector3(-2.0f + 0.7f, 0.5f, 1.0f));
  // Outside the table nothing is corrected.
  c.Move({3.6f, 0.5f, 0.0f}, Quaternion::identity());
  c.CorrectOverlap({3.6f, 0.5f, 0.1f});
  EXPECT_EQ(c.position(), Vector3(3.6f, 0.5f, 0.0f));
  EXPECT_EQ(f.removals, 1) << "only the replay move off the table removed a checker";
}

TEST(CheckerTest, ExplodeReportsOnceAndTheFlightHandsBackToPhysics) {
  TableFixture f;
  Checker& c = f.Place({0.0f, 0.5f, 0.0f});
  c.Explode({2.0f, 0.0f, 0.0f});
  c.Explode({2.0f, 0.0f, 0.0f});
  EXPECT_EQ(f.removals, 1);
  EXPECT_FALSE(c.inGame());
  EXPECT_TRUE(c.body->isKinematic());
  f.Run(3.0f);
  EXPECT_FALSE(c.body->isKinematic()) << "the landing makes the body simulated again";
  EXPECT_EQ(f.removals, 1);
  // No horizontal direction: no NaN anywhere.
  Checker& straightUp = f.Place({-1.0f, 0.5f, 0.0f}, 1, 1);
  straightUp.Explode(Vector3::zero());
  f.Run(3.0f);
  EXPECT_TRUE(std::isfinite(straightUp.position().x) && std::isfinite(straightUp.position().y));
  EXPECT_EQ(f.removals, 2);
}

TEST(CheckerTest, ImpactsReportToOnHitAndAFullShotCrossesMostOfTheTable) {
  TableFixture f;
  Checker& striker = f.Place({0.0f, 0.5f, -4.0f}, 0, 0);
  Checker& target = f.Place({0.0f, 0.5f, 0.0f}, 1, 0);
  int targetHits = 0;
  target.onHit = [&](Checker&, Checker::Impact impact) {
    if (impact == Checker::Impact::Obstacle) ++targetHits;
  };
  striker.Hit(Vector3::forward() * kFullPower);
  f.Run(4.0f);
  EXPECT_GE(targetHits, 1);
  EXPECT_LT(striker.position().z, target.position().z) << "the striker stops behind the target";
  EXPECT_GT(target.position().z, 2.0f) << "a full-power hit carries the target well up the table";
}

}  // namespace
}  // namespace dd::test
