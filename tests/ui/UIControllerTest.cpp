/*
 * Pins down how a controller's visibility follows its appear and disappear animations. An
 * animation holds a callback that is called when it completes and dropped when it is stopped, and
 * the controller relies on this to hide itself only after the disappear animation has ended.
 * Reversing direction midway therefore has to stop the running animation first. Animations are
 * ended by hand with Complete, so no frames need to run.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "ui/UIAnimation.h"
#include "ui/UIController.h"

namespace dd {
namespace {

TEST(UIAnimation, StopIsSilentAndCompleteCallsOnce) {
  Engine engine(Engine::Options{.seed = 1});
  auto& go = engine.CreateGameObject("Anim");
  auto& anim = go.AddComponent<UIAnimation>();
  int calls = 0;
  anim.Play([&] { ++calls; });
  EXPECT_TRUE(anim.isPlaying());
  anim.Stop();
  EXPECT_FALSE(anim.isPlaying());
  // Stopping has already dropped the callback, so completing afterwards finds nothing to call and
  // the count stays at 0.
  anim.Complete();
  EXPECT_EQ(calls, 0);

  anim.Play([&] { ++calls; });
  anim.Complete();
  // The first Complete used up the callback; the second must not call it again.
  anim.Complete();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(anim.isPlaying());
}

TEST(UIController, AppearStopsRunningDisappearAndTheReverse) {
  Engine engine(Engine::Options{.seed = 1});
  auto& go = engine.CreateGameObject("Screen");
  auto& c = go.AddComponent<UIController>();
  auto& in = go.AddComponent<UIAnimation>();
  auto& out = go.AddComponent<UIAnimation>();
  c.appearAnimation = &in;
  c.disappearAnimation = &out;

  c.Disappear();
  EXPECT_TRUE(c.show());  // hidden only at the animation's end
  EXPECT_TRUE(out.isPlaying());
  c.Appear();
  EXPECT_FALSE(out.isPlaying());
  out.Complete();  // a late end must not hide the controller that came back
  EXPECT_TRUE(c.show());

  // The earlier Appear started this animation and it is still running, so the reverse direction
  // can be checked without any further setup.
  EXPECT_TRUE(in.isPlaying());
  c.Disappear();
  EXPECT_FALSE(in.isPlaying());
  out.Complete();
  EXPECT_FALSE(c.show());
}

TEST(UIController, DisappearWithoutAnimationHidesAtOnce) {
  Engine engine(Engine::Options{.seed = 1});
  auto& go = engine.CreateGameObject("Screen");
  auto& c = go.AddComponent<UIController>();
  int appear = 0, disappear = 0;
  c.onAppear.Subscribe([&](UIController&) { ++appear; });
  c.onDisappear.Subscribe([&](UIController&) { ++disappear; });
  c.ViewWillDisappear();
  c.Disappear();
  EXPECT_FALSE(c.show());
  c.ViewWillAppear();
  c.Appear();
  EXPECT_TRUE(c.show());
  // Each direction involves two calls, the announcement and the change itself, yet only one event
  // may come out of the pair.
  EXPECT_EQ(appear, 1);
  EXPECT_EQ(disappear, 1);
}

}  // namespace
}  // namespace dd
