#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math/SmoothDamp.h"

using namespace dd;

TEST(SmoothDamp, ConvergesFromRestWithoutOvershoot) {
  float x = 0, v = 0;
  float previous = x;
  for (int frame = 0; frame < 120; ++frame) {  // 2 s at 60 Hz, smoothTime 0.3 s
    x = SmoothDamp(x, 10.0f, v, 0.3f, 1.0f / 60.0f);
    EXPECT_LE(x, 10.0f) << frame;
    EXPECT_GE(x, previous) << frame;  // monotone: a critically damped spring never turns back
    previous = x;
  }
  EXPECT_NEAR(x, 10.0f, 1e-3f);
  EXPECT_NEAR(v, 0.0f, 1e-2f);
}

TEST(SmoothDamp, VelocityIsCarriedAndFrameRateDoesNotChangeThePath) {
  float a = 0, va = 0, b = 0, vb = 0;
  a = SmoothDamp(a, 1.0f, va, 0.5f, 0.1f);
  EXPECT_GT(va, 0.0f);  // the spring is moving: the next call must start from this speed
  a = SmoothDamp(a, 1.0f, va, 0.5f, 0.1f);
  for (int i = 0; i < 20; ++i) b = SmoothDamp(b, 1.0f, vb, 0.5f, 0.01f);
  EXPECT_NEAR(a, b, 1e-4f);
  EXPECT_NEAR(va, vb, 1e-3f);

  // Dropping the velocity between frames gives a different (slower) path.
  float c = 0, vc = 0;
  c = SmoothDamp(c, 1.0f, vc, 0.5f, 0.1f);
  vc = 0;
  c = SmoothDamp(c, 1.0f, vc, 0.5f, 0.1f);
  EXPECT_LT(c, a - 1e-3f);
}

TEST(SmoothDamp, DegenerateTimesAreSafe) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  float v = 3;
  for (float dt : {0.0f, -1.0f, nan}) {
    EXPECT_EQ(SmoothDamp(2.0f, 5.0f, v, 0.2f, dt), 2.0f);
    EXPECT_EQ(v, 3.0f);
  }
  EXPECT_EQ(SmoothDamp(2.0f, 5.0f, v, 0.2f, inf), 5.0f);
  EXPECT_EQ(v, 0.0f);
  float x = SmoothDamp(0.0f, 1.0f, v, 0.0f, 0.016f);  // floored smoothTime: snaps, stays finite
  EXPECT_NEAR(x, 1.0f, 1e-4f);
  EXPECT_TRUE(std::isfinite(v));
}

TEST(SmoothDamp, VectorFormsFollowEachAxis) {
  Vector3 p{0, 0, 0}, v3;
  Vector2 q{5, 5}, v2;
  for (int i = 0; i < 200; ++i) {
    p = SmoothDamp(p, Vector3(1, -2, 3), v3, 0.2f, 0.02f);
    q = SmoothDamp(q, Vector2(0, 10), v2, 0.2f, 0.02f);
  }
  EXPECT_EQ(p, Vector3(1, -2, 3));
  EXPECT_EQ(q, Vector2(0, 10));
}
