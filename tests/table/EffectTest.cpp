/*
 * Follows short-lived effects from template to pool, and an explosion's curved flight from blast
 * to landing. Effect::Instantiate builds a copy from a Template or takes a sleeping one from the
 * pool in SceneResources; physics steps inside engine.Frame age it, and on expiry it is switched
 * off and pooled under the template's name. The flight tests call Play, let frames carry the
 * object along a curve and receive force and torque in a callback on landing. Pointers to removed
 * effects stay readable because pooling keeps the object alive, which the reuse checks depend on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Template.h"
#include "platform/render/MeshRenderer.h"
#include "shell/SceneResources.h"
#include "table/AutoRemoveEffect.h"
#include "table/Effect.h"
#include "table/EffectTemplates.h"
#include "table/ExplosionAnimation.h"

using namespace dd;

namespace {

// The length of one physics step, so Frame(kStep) runs one step and counts of steps can be written
// as counts of frames.
constexpr float kStep = 1.0f / 120;

class Effects : public ::testing::Test {
 protected:
  Template Blast(float delay) {
    return {"Blast", [delay](GameObject& go) { go.AddComponent<AutoRemoveEffect>(delay); }};
  }
  size_t pooled(const std::string& name) { return SceneResources::current(engine).pooledCount(name); }

  Engine engine{Engine::Options{.seed = 1}};
};

TEST_F(Effects, ZeroDelayIsRemovedAtItsFirstStepAndTheInstanceIsReused) {
  Template blast = Blast(0.0f);
  auto* first = Effect::Instantiate<AutoRemoveEffect>(engine, blast, {1, 2, 3}, Quaternion::identity());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->transform().position(), Vector3(1, 2, 3));
  engine.Frame(kStep);  // a fresh copy starts in this frame; its steps follow
  engine.Frame(kStep);
  EXPECT_FALSE(first->gameObject().activeSelf());
  EXPECT_EQ(pooled("Blast"), 1u);

  // From the pool it has already started: the very next step removes it.
  auto* again = Effect::Instantiate<AutoRemoveEffect>(engine, blast, {4, 0, 0}, Quaternion::identity());
  // The same address shows that the pooled copy was handed out; position, active state and timer
  // must then be set afresh, as they would otherwise keep the values of its first life.
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->transform().position(), Vector3(4, 0, 0));
  EXPECT_TRUE(again->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(again->timer(), 0.0f);
  engine.Frame(kStep);
  EXPECT_FALSE(again->inUse());
}

TEST_F(Effects, DelayIsCountedOnPhysicsStepsNotFrames) {
  Template blast = Blast(0.1f);
  auto* e = Effect::Instantiate<AutoRemoveEffect>(engine, blast, {}, Quaternion::identity());
  engine.Frame(kStep);  // starts
  // Half a second per frame is capped to the engine's step budget, so use frames
  // of exactly two steps: 0.1 s = 12 steps = 6 frames; the 13th step removes it.
  for (int i = 0; i < 6; ++i) engine.Frame(2 * kStep);
  EXPECT_TRUE(e->inUse());
  engine.Frame(2 * kStep);
  EXPECT_FALSE(e->inUse());

  // A frozen game does not age an effect.
  auto* frozen = Effect::Instantiate<AutoRemoveEffect>(engine, blast, {}, Quaternion::identity());
  // This copy is the pooled one, so it has started already and just the time scale holds it back:
  // 100 steps, about 0.83 s, would outlast its 0.1 s delay eight times over.
  engine.SetTimeScale(0.0f);
  for (int i = 0; i < 100; ++i) engine.Frame(kStep);
  EXPECT_TRUE(frozen->inUse());
  EXPECT_FLOAT_EQ(frozen->timer(), 0.0f);
}

TEST_F(Effects, AttachedEffectFollowsItsCarrierAndNeverComesBackWithIt) {
  Template blast = Blast(10.0f);
  GameObject& checker = engine.CreateGameObject("Checker");
  checker.transform().SetPosition({2, 0, 0});
  // This overload takes a transform and makes the effect its child, at the carrier's own position.
  auto* e = Effect::Instantiate(engine, blast, checker.transform());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->transform().parent(), &checker.transform());
  checker.transform().SetPosition({5, 0, 1});
  EXPECT_EQ(e->transform().position(), Vector3(5, 0, 1));

  // The checker goes back to its pool: the effect leaves it rather than sleeping inside.
  checker.SetActive(false);
  // No frame runs in this test, so the handover happens inside SetActive itself.
  EXPECT_EQ(e->transform().parent(), nullptr);
  EXPECT_FALSE(e->inUse());
  EXPECT_EQ(pooled("Blast"), 1u);
  checker.SetActive(true);
  EXPECT_EQ(checker.transform().childCount(), 0);
  EXPECT_FALSE(e->gameObject().activeInHierarchy());

  // Taken again elsewhere: no old parent.
  auto* reused = Effect::Instantiate(engine, blast, {0, 1, 0}, Quaternion::identity());
  EXPECT_EQ(reused, e);
  EXPECT_EQ(reused->transform().parent(), nullptr);
}

TEST_F(Effects, RemoveAttachedGivesBackEveryRidingEffect) {
  Template blast = Blast(10.0f);
  GameObject& checker = engine.CreateGameObject("Checker");
  GameObject& child = engine.CreateGameObject("Mesh", &checker.transform());
  Effect* a = Effect::Instantiate(engine, blast, checker.transform());
  Effect* b = Effect::Instantiate(engine, blast, child.transform());
  // One effect rides on the checker and one on its child, so the search has to cover the whole
  // subtree.
  Effect::RemoveAttached(checker.transform());
  EXPECT_FALSE(a->inUse());
  EXPECT_FALSE(b->inUse());
  EXPECT_EQ(checker.transform().childCount(), 1);  // only its own part is left
  EXPECT_EQ(child.transform().childCount(), 0);
  EXPECT_EQ(pooled("Blast"), 2u);
}

TEST_F(Effects, TemplateWithoutAnEffectGivesNone) {
  std::vector<std::string> lines;
  // The sink writes to lines by reference, so lines is declared first and outlives this engine. A
  // second engine is needed because the fixture's one is built without a sink.
  Engine logged{Engine::Options{.seed = 1, .logSink = [&](Log::Level, const std::string& l) { lines.push_back(l); }}};
  Template plain{"Plain", [](GameObject&) {}};
  EXPECT_EQ(Effect::Instantiate(logged, plain, {}, Quaternion::identity()), nullptr);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("Plain"), std::string::npos);
}

// ---- explosion flight ---------------------------------------------------------------

class Flight : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& go = engine.CreateGameObject("Checker");
    go.transform().SetPosition({0, 0.5f, 0});
    anim = &go.AddComponent<ExplosionAnimation>();
    anim->Init();
  }
  void Fly(float seconds, float dt = 0.1f) {
    // Rounded, because a quotient such as 3.0f / 0.1f may fall just below the whole number and a
    // plain cast would then drop a frame.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / dt)); ++i) engine.Frame(dt);
  }

  Engine engine{Engine::Options{.seed = 1}};
  ExplosionAnimation* anim = nullptr;
};

TEST_F(Flight, ArcPeaksAtHalfTheControlHeightHalfwayAndLandsOnce) {
  int calls = 0;
  Vector3 force, torque;
  anim->Play({4, 0, 0}, [&](Vector3 f, Vector3 t) {
    ++calls;
    force = f;
    torque = t;
  });
  EXPECT_EQ(anim->quadBez().point1, Vector3(2, 2.5f, 0));  // 2 above the midpoint
  Fly(1.0f);
  Vector3 halfway = anim->transform().position();
  EXPECT_NEAR(halfway.x, 2.0f, 1e-4f);
  // At the middle of a quadratic curve the ends weigh a quarter each and the control point a half:
  // 0.125 + 1.25 + 0.125 = 1.5.
  EXPECT_NEAR(halfway.y, 1.5f, 1e-4f);  // 1 above the midpoint
  EXPECT_EQ(calls, 0);
  Fly(1.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_NEAR(anim->transform().position().x, 4.0f, 1e-4f);
  EXPECT_NEAR(anim->transform().position().y, 0.5f, 1e-4f);
  // Last leg direction times the control polygon's length per second.
  Vector3 lastLeg = (Vector3(4, 0.5f, 0) - Vector3(2, 2.5f, 0)).normalized();
  float length = 2 * std::sqrt(8.0f);
  // Each leg is the square root of 8 long, so the two make about 5.66, flown in 2 s. Along the
  // direction (0.707, -0.707) that gives a force near (2, -2).
  EXPECT_NEAR(force.x, lastLeg.x * length / 2, 1e-4f);
  EXPECT_NEAR(force.y, lastLeg.y * length / 2, 1e-4f);
  EXPECT_NEAR(torque.magnitude(), anim->rotationAngle.min, 1e-3f);
  Fly(1.0f);
  EXPECT_EQ(calls, 1);
}

TEST_F(Flight, NoHorizontalDirectionKeepsTheHeading) {
  anim->transform().SetRotation(Quaternion::Euler(0, 30, 0));
  for (Vector3 blast : {Vector3(0, 3, 0), Vector3::zero()}) {
    // The flight spins the disc about its x axis, which leaves its heading alone.
    Quaternion before = anim->transform().rotation();
    bool landed = false;
    // Starts finite, so the checks on it below mean something only once the callback has run;
    // ASSERT_TRUE(landed) makes sure of that.
    Vector3 force{1, 1, 1};
    anim->Play(blast, [&](Vector3 f, Vector3) { landed = true, force = f; });
    EXPECT_TRUE(anim->transform().rotation() == before);
    // The second round may start with a tilt left by the first flight, so the heading is taken
    // from the forward vector flattened onto the ground: 30 degrees gives 0.5 in x and 0.866 in z.
    Vector3 heading = Vector3::ProjectOnPlane(anim->transform().forward(), Vector3::up()).normalized();
    EXPECT_NEAR(heading.x, 0.5f, 1e-4f);
    EXPECT_NEAR(heading.z, std::sqrt(3.0f) / 2, 1e-4f);
    Fly(2.0f);
    ASSERT_TRUE(landed);
    Vector3 p = anim->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_TRUE(std::isfinite(force.x) && std::isfinite(force.y) && std::isfinite(force.z));
  }
  // A blast with a heading turns the disc to face it.
  anim->Play({0, 1, -2}, nullptr);
  // Only the level part of the blast counts: x = 0, z = -2 points straight down the z axis.
  EXPECT_NEAR(anim->transform().forward().z, -1.0f, 1e-5f);
}

TEST_F(Flight, InitCancelsAndAFrozenGameHoldsTheFlight) {
  bool landed = false;
  anim->Play({2, 0, 0}, [&](Vector3, Vector3) { landed = true; });
  engine.SetTimeScale(0.0f);
  Fly(3.0f);
  // The timer still holds the full flight time: 3 s of frozen frames, longer than the 2 s flight,
  // took nothing from it.
  EXPECT_NEAR(anim->timer(), anim->time, 1e-6f);
  engine.SetTimeScale(1.0f);
  Fly(0.5f);
  anim->Init();
  Fly(3.0f);
  EXPECT_FALSE(landed);
  EXPECT_FALSE(anim->playing());
}

TEST(ExplosionSettings, FlightsThatCannotWorkAreRefusedWithAMessage) {
  Engine engine{Engine::Options{.seed = 1}};
  auto& anim = engine.CreateGameObject("Checker").AddComponent<ExplosionAnimation>();
  // NAN needs its own case, since ordered comparisons with it are false and a test such as time <=
  // 0 lets it through. A refused call must leave the default of 2 s in place.
  for (float bad : {0.0f, -1.0f, NAN, INFINITY}) {
    std::string error;
    EXPECT_FALSE(anim.Configure({.time = bad}, &error)) << bad;
    EXPECT_NE(error.find("time"), std::string::npos);
    EXPECT_FLOAT_EQ(anim.time, 2.0f);
  }
  EXPECT_TRUE(anim.Configure({.time = 1.5f, .heightRate = 0.3f}));
  EXPECT_FLOAT_EQ(anim.time, 1.5f);
  EXPECT_FLOAT_EQ(anim.heightRate, 0.3f);
}

}  // namespace

// ---- the game's effect templates ------------------------------------------------------

namespace {

TEST(EffectTemplatesTest, MineExplosionSwellsAndGoesBackToThePool) {
  Engine engine{Engine::Options{.seed = 1}};
  EffectTemplates::Register(engine);
  const Template* blast = engine.templates().Find(EffectTemplates::kMineExplosion);
  ASSERT_NE(blast, nullptr);
  ASSERT_NE(engine.templates().Find(EffectTemplates::kBoosterFlash), nullptr);
  auto* e = Effect::Instantiate<AutoRemoveEffect>(engine, *blast, {0, 0.2f, 0}, Quaternion::identity());
  ASSERT_NE(e, nullptr);
  ASSERT_NE(e->gameObject().GetComponent<MeshRenderer>(), nullptr);
  // Read before any frame, this is the starting size that the reused copy must show again at the
  // end.
  float small = e->transform().localScale().x;
  for (int i = 0; i < 20; ++i) engine.Frame(1.0f / 60);
  EXPECT_GT(e->transform().localScale().x, small);
  for (int i = 0; i < 40 && e->inUse(); ++i) engine.Frame(1.0f / 60);
  EXPECT_FALSE(e->inUse());
  // Reused from the pool, it starts small again.
  auto* again = Effect::Instantiate<AutoRemoveEffect>(engine, *blast, {}, Quaternion::identity());
  EXPECT_EQ(again, e);
  EXPECT_FLOAT_EQ(again->transform().localScale().x, small);
}

}  // namespace
