#include "match/RestWatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace dd {
namespace {

using Result = RestWatch::Result;

// Steps `watch` in frames of `dt` until it settles or `frames` ran out; `movingUntil`
// is the game time at which the table stops. Returns the frame that settled (1-based,
// 0 when none) and notes the times the table was sampled.
struct WatchRun {
  Result result = Result::Waiting;
  int frame = 0;
  std::vector<float> samples;
};

WatchRun Watch(RestWatch& watch, float dt, int frames, float movingUntil) {
  WatchRun run;
  float now = 0.0f;
  for (int i = 1; i <= frames; ++i) {
    now += dt;
    run.result = watch.Step(dt, [&] {
      run.samples.push_back(now);
      return now < movingUntil;
    });
    if (run.result != Result::Waiting) {
      run.frame = i;
      return run;
    }
  }
  return run;
}

TEST(RestWatch, SamplesOncePerDelayAndSettlesAtTheFirstStillSample) {
  RestWatch watch;
  watch.updateDelay = 0.5f;
  watch.Begin();
  // Still from the start: not before the first sample, half a second on.
  WatchRun still = Watch(watch, 0.25f, 100, 0.0f);
  EXPECT_EQ(still.result, Result::Rested);
  EXPECT_EQ(still.frame, 2);
  EXPECT_FALSE(watch.inAction());
  EXPECT_EQ(watch.Step(0.25f, [] { return false; }), Result::Waiting);  // reported once

  watch.Begin();
  WatchRun moving = Watch(watch, 0.25f, 100, 1.2f);
  EXPECT_EQ(moving.result, Result::Rested);
  EXPECT_EQ(moving.samples, (std::vector<float>{0.5f, 1.0f, 1.5f}));
  EXPECT_FLOAT_EQ(watch.elapsed(), 1.5f);
}

TEST(RestWatch, APausedOrStoppedWatchDoesNothing) {
  RestWatch watch;
  watch.Begin();
  int asked = 0;
  for (int i = 0; i < 100; ++i) EXPECT_EQ(watch.Step(0.0f, [&] { return ++asked, false; }), Result::Waiting);
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(watch.inAction());
  watch.Stop();
  EXPECT_EQ(watch.Step(5.0f, [&] { return ++asked, false; }), Result::Waiting);
  EXPECT_EQ(asked, 0);
}

TEST(RestWatch, TheCapEndsMotionThatNeverSettles) {
  struct Case {
    float cap;
    Result result;
    int frame;
  };
  // Sampled every second; the table never stops.
  const Case cases[] = {{0.0f, Result::Waiting, 0}, {3.0f, Result::Capped, 3}, {2.5f, Result::Capped, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cap);
    RestWatch watch;
    watch.shotCap = c.cap;
    watch.Begin();
    WatchRun run = Watch(watch, 1.0f, 60, 1e9f);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.frame, c.frame);
    EXPECT_EQ(watch.inAction(), c.result == Result::Waiting);
  }
  // A table that stops in time rests as usual under a cap.
  RestWatch watch;
  watch.shotCap = 3.0f;
  watch.Begin();
  EXPECT_EQ(Watch(watch, 1.0f, 60, 1.5f).result, Result::Rested);
}

}  // namespace
}  // namespace dd
