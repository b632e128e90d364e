#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"

namespace dd::test {
namespace {

TEST(PhysicsBody, ForceModesChangeVelocityAsDocumented) {
  // Friction acts on the speed at the start of the step: zero for the spread modes,
  // the new speed for the immediate ones.
  const float friction = 0.2f * 9.81f * kStep;
  struct Case {
    ForceMode mode;
    float push;      // along x, on a 0.01 kg disc
    float expected;  // speed after one step
  };
  const Case cases[] = {
      {ForceMode::Force, 0.5f, 0.5f * kStep / 0.01f},
      {ForceMode::Acceleration, 50.0f, 50.0f * kStep},
      {ForceMode::Impulse, 0.005f, 0.005f / 0.01f - friction},
      {ForceMode::VelocityChange, 0.5f, 0.5f - friction},
  };
  for (const Case& c : cases) {
    Table t;
    Rigidbody& disc = t.Disc("d", {0, 0, 0});
    disc.AddForce({c.push, 0, 0}, c.mode);
    t.Steps(1);
    EXPECT_FLOAT_EQ(disc.velocity().x, c.expected) << int(c.mode);
    EXPECT_EQ(disc.velocity().y, 0.0f);
    // Nothing of the push is left for the next step: only friction acts.
    float before = disc.velocity().x;
    t.Steps(1);
    EXPECT_NEAR(disc.velocity().x, before - friction, 1e-4f) << int(c.mode);
  }
}

// A torque added before a body's first step, or right after its mass, collider, kind
// or pose was (re)set or it was put to sleep, turns it in that step. A 1 kg box of 1 m
// has I = m(a² + b²)/12 = 1/6 about y, so τ = 1 N·m gives ω = 6·h after one step; so
// has a 3 × 1 × 1 box turned to stand on its end.
TEST(PhysicsBody, TorqueActsInTheFirstStepAfterTheBodyIsBuilt) {
  enum class Setup { ColliderFirst, BodyFirst, MassChanged, WasKinematic, Slept, Turned };
  for (Setup setup :
       {Setup::ColliderFirst, Setup::BodyFirst, Setup::MassChanged, Setup::WasKinematic, Setup::Slept, Setup::Turned}) {
    Engine engine{Engine::Options{.seed = 1}};
    PhysicsWorld& world = PhysicsWorld::Install(engine);
    world.SetGravity(Vector3::zero());
    GameObject& go = engine.CreateGameObject("box");
    const Vector3 size = setup == Setup::Turned ? Vector3(3, 1, 1) : Vector3::one();
    Rigidbody* body = nullptr;
    if (setup == Setup::BodyFirst) {
      body = &go.AddComponent<Rigidbody>(1.0f);
      go.AddComponent<BoxCollider>(size);
    } else {
      go.AddComponent<BoxCollider>(size);
      body = &go.AddComponent<Rigidbody>(setup == Setup::MassChanged ? 4.0f : 1.0f);
    }
    body->SetAngularDrag(0.0f);
    if (setup == Setup::MassChanged) body->SetMass(1.0f);
    if (setup == Setup::WasKinematic) {
      body->SetKinematic(true);
      engine.Frame(kStep);
      body->SetKinematic(false);
    }
    if (setup == Setup::Slept) body->Sleep();
    if (setup == Setup::Turned) {
      engine.Frame(kStep);
      body->SetRotation(Quaternion::Euler({0, 0, 90}));
    }
    body->AddTorque({0, 1, 0});
    engine.Frame(kStep);
    EXPECT_NEAR(body->angularVelocity().magnitude(), 6.0f * kStep, 1e-5f) << int(setup);
  }
}

TEST(PhysicsBody, SleepZeroesVelocitiesAndPendingForces) {
  Table t;
  Rigidbody& disc = t.Disc("d", {0, 0, 0});
  disc.SetVelocity({1, 0, 0.5f});
  disc.SetAngularVelocity({0, 3, 0});
  disc.AddForce({5, 0, 0});
  disc.Sleep();
  EXPECT_TRUE(disc.IsSleeping());
  t.Steps(3);
  EXPECT_EQ(disc.velocity(), Vector3::zero());
  EXPECT_EQ(disc.velocity().sqrMagnitude(), 0.0f);
  EXPECT_EQ(disc.angularVelocity().sqrMagnitude(), 0.0f);
  EXPECT_NEAR(disc.position().x, 0.0f, 1e-7f);
  // A force wakes it again.
  disc.AddForce({1, 0, 0});
  t.Steps(1);
  EXPECT_FALSE(disc.IsSleeping());
  EXPECT_GT(disc.velocity().x, 0.0f);
}

TEST(PhysicsBody, RestingBodiesReachExactlyZero) {
  Table t(4.0f);
  Rigidbody& disc = t.Disc("d", {-1, 0, 0});
  disc.SetVelocity({1.5f, 0, 0});
  disc.SetAngularVelocity({0, 20, 0});
  // v/(μ·g) = 0.76 s; spin stops sooner.
  t.Run(0.9f);
  EXPECT_EQ(disc.velocity().sqrMagnitude(), 0.0f);
  EXPECT_EQ(disc.angularVelocity().sqrMagnitude(), 0.0f);

  // A free box dropped on the table settles through the solver and the sleep timer.
  GameObject& box = t.engine.CreateGameObject("box");
  box.transform().SetPosition({1, 0.3f, 1});
  box.transform().SetEulerAngles({20, 30, 10});
  box.AddComponent<BoxCollider>(Vector3{0.1f, 0.1f, 0.1f});
  Rigidbody& rb = box.AddComponent<Rigidbody>(0.2f);
  t.Run(5.0f);
  EXPECT_LT(box.transform().position().y, 0.06f);
  EXPECT_GT(box.transform().position().y, 0.04f);
  EXPECT_EQ(rb.velocity().sqrMagnitude(), 0.0f);
  EXPECT_EQ(rb.angularVelocity().sqrMagnitude(), 0.0f);
}

TEST(PhysicsBody, FrictionStoppingDistanceMatchesCoulomb) {
  for (float v0 : {0.5f, 1.0f, 2.0f}) {
    Table t(6.0f);
    Rigidbody& disc = t.Disc("d", {-2.5f, 0, 0});
    disc.SetVelocity({v0, 0, 0});
    t.Run(v0 / (0.2f * 9.81f) + 0.3f);
    EXPECT_EQ(disc.velocity().sqrMagnitude(), 0.0f);
    float travelled = disc.transform().position().x + 2.5f;
    float expected = v0 * v0 / (2 * 0.2f * 9.81f);
    // 2 % plus the one step's travel that the discrete integration loses.
    EXPECT_NEAR(travelled, expected, 0.02f * expected + v0 * kStep) << v0;
  }
}

TEST(PhysicsBody, TimeScaleZeroRunsNoStepsAndKeepsVelocities) {
  Table t;
  Rigidbody& disc = t.Disc("d", {0, 0, 0});
  disc.SetVelocity({1, 0, 0});
  t.Steps(2);
  Vector3 v = disc.velocity();
  Vector3 p = disc.transform().position();
  int64_t steps = t.world.stepCount();
  t.engine.SetTimeScale(0);
  for (int i = 0; i < 30; ++i) t.engine.Frame(1.0f / 60);
  EXPECT_EQ(t.world.stepCount(), steps);
  EXPECT_EQ(disc.velocity().x, v.x);
  EXPECT_EQ(disc.transform().position().x, p.x);
  t.engine.SetTimeScale(1);
  t.Steps(1);
  EXPECT_EQ(t.world.stepCount(), steps + 1);
  EXPECT_GT(disc.transform().position().x, p.x);
}

TEST(PhysicsBody, TransformWritesMoveTheBodyBeforeTheNextStep) {
  Table t;
  Rigidbody& disc = t.Disc("d", {0, 0, 0});
  disc.SetVelocity({0.5f, 0, 0});
  t.Steps(1);
  disc.transform().SetPosition({0.3f, kDiscHeight / 2, 0.2f});
  t.Steps(1);
  EXPECT_NEAR(disc.transform().position().x, 0.3f + disc.velocity().x * kStep, 1e-5f);
  EXPECT_NEAR(disc.transform().position().z, 0.2f, 1e-6f);
  EXPECT_GT(disc.velocity().x, 0.4f);  // velocity kept across the move
}

// Sixteen discs, one struck into the pack; the whole story hashed.
uint64_t Shot(int* movingAtPeak) {
  Table t;
  std::vector<Rigidbody*> discs;
  for (int i = 0; i < 15; ++i)
    discs.push_back(&t.Disc("d" + std::to_string(i), {-0.2f + 0.07f * (i % 5), 0, 0.2f + 0.07f * (i / 5)}));
  Rigidbody& striker = t.Disc("striker", {-0.05f, 0, -0.4f});
  striker.AddForce({0.05f, 0, 2.2f}, ForceMode::Force);
  int peak = 0;
  for (int i = 0; i < 240; ++i) {
    t.engine.Frame(1.0f / 60);
    peak = std::max(peak, t.world.MovingBodyCount());
  }
  if (movingAtPeak) *movingAtPeak = peak;
  return t.world.StateHash();
}

TEST(PhysicsBody, SameShotInTwoFreshEnginesGivesTheSameState) {
  int peak = 0;
  uint64_t first = Shot(&peak);
  EXPECT_GE(peak, 4);  // the strike really scattered the pack
  EXPECT_EQ(Shot(nullptr), first);
}

}  // namespace
}  // namespace dd::test
