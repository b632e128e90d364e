#include <gtest/gtest.h>

#include <limits>

#include "platform/math/AnimationCurve.h"

using namespace dd;

TEST(AnimationCurve, HermiteMidpointMatchesHandComputation) {
  // Segment length 2, s = 0.5: basis h00 = h01 = 0.5, h10 = 0.125, h11 = -0.125, and the
  // tangents are scaled by the length: 0.5*0 + 0.125*2*2 + 0.5*1 - 0.125*2*1 = 0.75.
  AnimationCurve c({{0, 0, 9, 2}, {2, 1, 1, 9}});
  EXPECT_NEAR(c.Evaluate(1.0f), 0.75f, 1e-6f);
  // The unused tangents (in of the first key, out of the last) must not matter.
  AnimationCurve d({{0, 0, -5, 2}, {2, 1, 1, -5}});
  EXPECT_NEAR(d.Evaluate(1.0f), 0.75f, 1e-6f);
}

TEST(AnimationCurve, PresetsHitTheirEndsAndShapes) {
  AnimationCurve lin = AnimationCurve::Linear(0, 0, 4, 8);
  EXPECT_NEAR(lin.Evaluate(1.0f), 2.0f, 1e-5f);
  EXPECT_NEAR(lin.Evaluate(3.0f), 6.0f, 1e-5f);
  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
  EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);  // 3s^2 - 2s^3: slow start
  AnimationCurve flat = AnimationCurve::Constant(0, 1, 3.5f);
  EXPECT_FLOAT_EQ(flat.Evaluate(0.7f), 3.5f);
}

TEST(AnimationCurve, HoldsEndValuesOutsideTheKeys) {
  AnimationCurve c({{1, 10, 0, 5}, {2, 20, 5, 0}});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct { float t, expected; } cases[] = {
      {-100, 10}, {1, 10}, {2, 20}, {50, 20}, {nan, 10}, {inf, 10}, {-inf, 10}};
  for (auto c0 : cases) EXPECT_FLOAT_EQ(c.Evaluate(c0.t), c0.expected) << c0.t;
}

TEST(AnimationCurve, OneKeyIsConstantAndNoKeysIsZero) {
  AnimationCurve one({{3, 7, 1, 1}});
  for (float t : {-1.0f, 3.0f, 10.0f}) EXPECT_FLOAT_EQ(one.Evaluate(t), 7.0f);
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
}

TEST(AnimationCurve, UnsortedKeysAreEvaluatedInTimeOrder) {
  AnimationCurve sorted = AnimationCurve::Linear(0, 0, 1, 1);
  AnimationCurve built({{1, 1, 1, 1}, {0, 0, 1, 1}});
  EXPECT_NEAR(built.Evaluate(0.25f), 0.25f, 1e-6f);
  EXPECT_FLOAT_EQ(built.Evaluate(-1.0f), 0.0f);

  // An in-place edit that breaks the order must still evaluate by time.
  AnimationCurve edited = sorted;
  edited.keys.push_back({0.5f, 4, 0, 0});
  EXPECT_FLOAT_EQ(edited.Evaluate(0.5f), 4.0f);
  EXPECT_FLOAT_EQ(edited.Evaluate(2.0f), 1.0f);
}

TEST(AnimationCurve, BadKeysAndTangentsNeverGiveNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  AnimationCurve c({{0, 1, 0, inf}, {nan, 5, 0, 0}, {1, 2, 0, 0}});
  ASSERT_EQ(c.keys.size(), 2u);            // the key with a NaN time is dropped
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 1.0f);  // infinite tangent: a step
}
