#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "TableFixture.h"
#include "audio_text/SoundEffect.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/render/MeshRenderer.h"
#include "table/ExplosionAnimation.h"
#include "table/RigidbodyData.h"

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

TEST(CheckerTest, AFallenDiscSettlesOnTheFloorOutOfSightAndComesBackWhole) {
  TableFixture f;
  Checker& c = f.Place({0.0f, 0.5f, 0.0f});
  ASSERT_TRUE(c.Hit(Vector3::right() * kFullPower * 1.5f));
  f.Run(1.0f);
  ASSERT_FALSE(c.inGame());
  f.Run(4.0f);
  ASSERT_TRUE(c.settled()) << "the disc fell to y " << c.position().y;
  const Vector3 landed = c.position();
  EXPECT_FALSE(c.isMoving());
  EXPECT_TRUE(c.body->isKinematic());
  EXPECT_FALSE(c.view.renderer->enabled());
  // Another disc falling onto it passes through to the floor instead of piling up.
  Checker& second = f.Place({0.0f, 0.5f, 0.0f}, 0, 1);
  ASSERT_TRUE(second.Hit(Vector3::right() * kFullPower * 1.5f));
  f.Run(5.0f);
  EXPECT_TRUE(second.settled());
  EXPECT_EQ(c.position(), landed);
  // The pooled copy is laid out again: simulated, drawn, in play.
  c.Init(0, 0, 0, *f.table);
  EXPECT_FALSE(c.settled());
  EXPECT_FALSE(c.body->isKinematic());
  EXPECT_TRUE(c.view.renderer->enabled());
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

// The overlap push parts two discs in play only: one that left play by the edge and
// lies in another's place is left to the physics, which lifts the free disc out.
TEST(CheckerTest, DiscOutOfPlaySetsOffNoOverlapPush) {
  TableFixture f;
  Checker& resting = f.Place({0.0f, 0.5f, 0.0f}, 0, 0);
  Checker& out = f.Place({3.0f, 0.5f, 0.0f}, 1, 0);
  out.Move({4.0f, 0.5f, 0.0f}, Quaternion::identity());
  ASSERT_FALSE(out.inGame());
  out.Move({0.3f, 0.5f, 0.0f}, Quaternion::identity());  // 0.3 from the resting disc
  resting.body->WakeUp();
  for (int i = 0; i < 6; ++i) f.engine.Frame(f.engine.time().fixedDeltaTime);
  EXPECT_NEAR(resting.position().x, 0.0f, 0.01f) << "the old push jumped it 0.4 in one step";
  EXPECT_NEAR(resting.position().z, 0.0f, 0.01f);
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

// The landing hands the body the flight's last spin as a torque over one step: about
// 49 rad/s for the shipped disc (90 over a step of 1/120 s, about a diameter, where
// I = m(r²/4 + h²/12)).
TEST(CheckerTest, LandingDiscSpinsAsTheFlightEnded) {
  TableFixture f;
  Checker& c = f.Place({0.0f, 0.5f, 0.0f});
  c.Explode({2.0f, 0.0f, 0.0f});
  const float step = f.engine.time().fixedDeltaTime;
  for (int i = 0; i < 600 && c.body->isKinematic(); ++i) f.engine.Frame(step);
  ASSERT_FALSE(c.body->isKinematic()) << "the flight landed";
  f.engine.Frame(step);
  const CheckerTemplate::Design d;
  const float inertia = d.mass * (d.radius * d.radius / 4.0f + d.height * d.height / 12.0f);
  const float expected = d.explosionRotation.min * step / inertia;
  EXPECT_NEAR(expected, 49.0f, 0.5f);
  EXPECT_NEAR(c.body->angularVelocity().magnitude(), expected, 0.05f * expected);
}

// A disc blown away is out of play: flying low through a resting disc it must neither
// shove it (the kinematic flight pushing) nor set off the overlap push.
TEST(CheckerTest, FlyingDiscPassesThroughDiscsInPlay) {
  TableFixture f;
  Checker& resting = f.Place({0.0f, 0.5f, 0.0f}, 1, 0);
  Checker& flier = f.Place({-0.8f, 0.5f, 0.0f}, 0, 0);
  flier.explosionAnimation->heightRate = 0.02f;  // skims the cloth
  flier.Explode({2.5f, 0.0f, 0.0f});
  float fastest = 0.0f;
  for (int i = 0; i < 240; ++i) {
    f.engine.Frame(f.engine.time().fixedDeltaTime);
    fastest = std::max(fastest, resting.body->velocity().magnitude());
  }
  EXPECT_GT(flier.position().x, 1.0f) << "the flight passed the resting disc";
  EXPECT_EQ(fastest, 0.0f);
  EXPECT_EQ(resting.position(), Vector3(0.0f, 0.5f, 0.0f));
  EXPECT_TRUE(resting.inGame());
  EXPECT_EQ(f.removals, 1);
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

namespace dd::test {
namespace {

TEST(CheckerTest, SlowCheckerIsSilentButStillReportsAndMovingOnePlays) {
  TableFixture f;
  SilentAudioDevice device;
  auto clip = AudioClip::Make("click", 22050, 1, std::vector<float>(2205, 0.1f));
  auto sound = std::make_shared<SoundEffect>(SoundEffect::Make(device, 2, {clip}, {1.0f, 1.0f}));
  Checker& striker = f.Place({0.0f, 0.5f, -1.0f}, 0, 0);
  Checker& target = f.Place({0.0f, 0.5f, 0.0f}, 1, 0);
  for (Checker* c : {&striker, &target}) c->checkerCollision = {sound, AnimationCurve::Linear(0, 0, 6, 1)};
  std::vector<std::pair<int, Checker::Impact>> reports;
  for (Checker* c : {&striker, &target})
    c->onHit = [&](Checker& who, Checker::Impact i) { reports.push_back({who.type(), i}); };
  // Nothing moves yet: no contact begins, nothing is heard.
  f.Run(0.1f);
  EXPECT_EQ(sound->audioSourceIndex(), 0);
  striker.Hit(Vector3::forward() * 150.0f);
  f.Run(1.0f);
  EXPECT_GE(sound->audioSourceIndex(), 1) << "the moving striker sounds its impact";
  bool targetReported = false;
  for (auto& [side, impact] : reports)
    targetReported = targetReported || (side == 1 && impact == Checker::Impact::Obstacle);
  EXPECT_TRUE(targetReported);
}

TEST(CheckerTest, SyncAppliesRecordsUnlessTheBodyIsAheadOnTheSamePath) {
  TableFixture f;
  Checker& c = f.Place({0.0f, 0.5f, 0.0f});
  RigidbodyData last, data;
  // A zero velocity always sets the body from the record.
  data.position = {1.0f, 0.5f, 1.0f};
  data.rotation = Quaternion::identity();
  c.Sync(data, last);
  EXPECT_EQ(c.position(), Vector3(1.0f, 0.5f, 1.0f));

  // The body is already further along the same heading than the record: left alone,
  // and the record takes the body's state.
  c.Move({0.0f, 0.5f, 2.0f}, Quaternion::identity());
  last.position = {0.0f, 0.5f, 0.0f};
  last.velocity = {0.0f, 0.0f, 2.0f};
  data.position = {0.0f, 0.5f, 1.0f};
  data.velocity = {0.0f, 0.0f, 1.0f};
  c.Sync(data, last);
  EXPECT_EQ(c.position(), Vector3(0.0f, 0.5f, 2.0f));
  EXPECT_EQ(data.position, Vector3(0.0f, 0.5f, 2.0f));

  // A record with a rotation of no length keeps the body's own rotation.
  const Quaternion own = c.body->rotation();
  RigidbodyData zeroRotation;
  zeroRotation.position = {-1.0f, 0.5f, 0.0f};
  c.Sync(zeroRotation, last);
  EXPECT_EQ(c.position(), Vector3(-1.0f, 0.5f, 0.0f));
  EXPECT_TRUE(c.body->rotation() == own);
}

}  // namespace
}  // namespace dd::test
