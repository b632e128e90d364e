/*
 * Runs four kinds of timed UI animation through the same tests, then checks a zero duration and a
 * destroyed target on single kinds. Each Kind supplies a factory that sets up its component and a
 * reader that turns the target's pose into progress, so the shared tests work through
 * UITimedAnimation and never name a concrete class. Time moves when a test calls Engine::Frame,
 * which makes the expected progress a matter of adding frame lengths.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "ui/UIBubbleAnimation.h"
#include "ui/UIMoveAnimation.h"
#include "ui/UIMultiAnimation.h"
#include "ui/UIScaleAnimation.h"

namespace dd {
namespace {

// Each kind animates one rectangle over one second with a linear 0 -> 1 curve; `read`
// says how far the rectangle has got (0 at the start pose, 1 at the end pose).
struct Kind {
  std::string name;
  // False means the animation keeps running at time scale 0; the pause check picks its expected
  // progress from this.
  bool followsGameTime;
  std::function<UITimedAnimation&(GameObject& host, RectTransform& target)> make;
  std::function<float(RectTransform& target)> read;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Kind;
// failure messages then show the name instead of raw bytes.
void PrintTo(const Kind& kind, std::ostream* os) { *os << kind.name; }

const AnimationCurve kRamp = AnimationCurve::Linear(0, 0, 1, 1);

float ScaleOf(RectTransform& t) { return t.transform().localScale().x; }

std::vector<Kind> Kinds() {
  return {
      {"bubble", false,
       [](GameObject& host, RectTransform& t) -> UITimedAnimation& {
         auto& a = host.AddComponent<UIBubbleAnimation>();
         a.elements.push_back({{&t}, kRamp});
         return a;
       },
       ScaleOf},
      {"move", true,
       [](GameObject& host, RectTransform& t) -> UITimedAnimation& {
         auto& a = host.AddComponent<UIMoveAnimation>();
         a.elements.push_back({{&t}, {0, 0, 0}, {100, 0, 0}, kRamp});
         return a;
       },
       [](RectTransform& t) { return t.transform().localPosition().x / 100.0f; }},
      {"multi", false,
       [](GameObject& host, RectTransform& t) -> UITimedAnimation& {
         auto& a = host.AddComponent<UIMultiAnimation>();
         a.scaleElements.push_back({{&t}, kRamp});
         // Placed on the target's own object, because the reader below fetches it from there.
         auto& image = t.gameObject().AddComponent<Image>();
         a.colorElements.push_back({{&image}, Color(0, 0, 0, 1), Color(1, 0, 0, 1), kRamp});
         return a;
       },
       [](RectTransform& t) {
         // Scale and colour must agree: they are driven by one progress.
         const float red = t.gameObject().GetComponent<Image>()->color.r;
         EXPECT_NEAR(red, std::min(1.0f, ScaleOf(t)), 1e-4f);
         return ScaleOf(t);
       }},
      {"scale", false,
       [](GameObject& host, RectTransform& t) -> UITimedAnimation& {
         auto& a = host.AddComponent<UIScaleAnimation>();
         a.element = &t;
         a.scaleCurve = kRamp;
         return a;
       },
       ScaleOf},
  };
}

class AnimationKinds : public ::testing::TestWithParam<Kind> {
 protected:
  Engine engine{Engine::Options{.seed = 1}};
  // Built by the engine, so both references must be declared after it. The animation sits on a
  // different object from the rectangle it moves.
  GameObject& host = engine.CreateGameObject("Anim");
  RectTransform& target = engine.CreateGameObject("Target").AddComponent<RectTransform>();
};

TEST_P(AnimationKinds, RunsOnItsClockAndCompletesOnce) {
  const Kind& kind = GetParam();
  UITimedAnimation& anim = kind.make(host, target);
  anim.time = 1.0f;
  // A pose far from the start: read gives 7 for the scaling kinds and 0.7 for the move, so the
  // check after Play fails if the start pose is not written before the first frame.
  target.transform().SetLocalScale({7, 7, 7});
  target.transform().SetLocalPosition({70, 0, 0});
  int done = 0;
  anim.Play([&] { ++done; });
  EXPECT_NEAR(kind.read(target), 0.0f, 1e-5f) << "Play applies the start pose at once";

  // Half a second with the game paused: menus keep animating, play-bound slides wait.
  engine.SetTimeScale(0.0f);
  for (int i = 0; i < 5; ++i) engine.Frame(0.1f);
  EXPECT_NEAR(kind.read(target), kind.followsGameTime ? 0.0f : 0.5f, 1e-4f);
  engine.SetTimeScale(1.0f);

  // The limit of 40 frames, 4 s, turns an animation that never ends into a failed check instead of
  // a hang.
  for (int i = 0; i < 40 && anim.isPlaying(); ++i) engine.Frame(0.1f);
  EXPECT_FALSE(anim.isPlaying());
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(kind.read(target), 1.0f, 1e-4f);
  for (int i = 0; i < 3; ++i) engine.Frame(0.1f);
  EXPECT_EQ(done, 1);
}

TEST_P(AnimationKinds, StopEndsSilentlyAndReplayStartsOver) {
  const Kind& kind = GetParam();
  UITimedAnimation& anim = kind.make(host, target);
  anim.time = 1.0f;
  int done = 0;
  anim.Play([&] { ++done; });
  for (int i = 0; i < 6; ++i) engine.Frame(0.1f);
  anim.Stop();
  const float frozen = kind.read(target);
  // Another 1.5 s, longer than the whole animation: progress stopped near 0.6 must not move, nor
  // may the callback come late.
  for (int i = 0; i < 15; ++i) engine.Frame(0.1f);
  EXPECT_EQ(done, 0);
  EXPECT_FLOAT_EQ(kind.read(target), frozen);

  anim.Play([&] { ++done; });
  EXPECT_NEAR(kind.read(target), 0.0f, 1e-5f);
  for (int i = 0; i < 15; ++i) engine.Frame(0.1f);
  EXPECT_EQ(done, 1);
}

// The kind's name becomes the test's suffix, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(UIAnimation, AnimationKinds, ::testing::ValuesIn(Kinds()),
                         [](const auto& info) { return info.param.name; });

TEST(UITimedAnimation, ZeroTimeEndsOnItsFinalPoseWithoutDividing) {
  Engine engine(Engine::Options{.seed = 1});
  auto& target = engine.CreateGameObject("Target").AddComponent<RectTransform>();
  auto& anim = engine.CreateGameObject("Anim").AddComponent<UIScaleAnimation>();
  anim.element = &target;
  anim.scaleCurve = AnimationCurve::Linear(0, 0.5f, 1, 2.0f);
  anim.time = 0.0f;
  int done = 0;
  anim.Play([&] { ++done; });
  engine.Frame(1.0f / 60);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(target.transform().localScale().x, 2.0f);
}

TEST(UITimedAnimation, DestroyedTargetsAreSkipped) {
  Engine engine(Engine::Options{.seed = 1});
  auto& target = engine.CreateGameObject("Target").AddComponent<RectTransform>();
  auto& anim = engine.CreateGameObject("Anim").AddComponent<UIBubbleAnimation>();
  anim.elements.push_back({{&target}, kRamp});
  anim.Play();
  // The element was set up with this rectangle; the frames that follow must pass over it and still
  // let the animation end.
  engine.Destroy(target.gameObject());
  for (int i = 0; i < 20; ++i) engine.Frame(0.05f);
  EXPECT_FALSE(anim.isPlaying());
}

}  // namespace
}  // namespace dd
