/*
 * Checks normalising, equality, interpolation and angles of Vector2 and Vector3. EXPECT_EQ on two
 * vectors uses their tolerant operator==, so such checks allow differences of just under 1e-5.
 */
#include <gtest/gtest.h>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

using namespace dd;

TEST(Vector, NormaliseGivesZeroAtOrBelowTheThreshold) {
  // The squared length is compared as a plain float, so the result must be exactly zero and not
  // merely within the vector tolerance.
  EXPECT_EQ(Vector3(1e-5f, 0, 0).normalized().sqrMagnitude(), 0.0f);
  EXPECT_NEAR(Vector3(2e-5f, 0, 0).normalized().magnitude(), 1.0f, 1e-6f);
  EXPECT_EQ(Vector2(0, 1e-5f).normalized().sqrMagnitude(), 0.0f);
  EXPECT_NEAR(Vector2(0, 2e-5f).normalized().y, 1.0f, 1e-6f);
}

TEST(Vector, EqualityIsSquaredDifferenceBelow1e10) {
  // A difference of 9e-6 has square 8.1e-11 (equal); 1.1e-5 has 1.21e-10 (not).
  EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1 + 9e-6f, 2, 3));
  EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1 + 1.1e-5f, 2, 3));
  EXPECT_TRUE(Vector2(0, 0) == Vector2(9e-6f, 0));
  EXPECT_TRUE(Vector2(0, 0) != Vector2(1.1e-5f, 0));
}

TEST(Vector, LerpClampsT) {
  Vector3 a{0, 0, 0}, b{2, 4, 6};
  EXPECT_EQ(Vector3::Lerp(a, b, -1), a);
  EXPECT_EQ(Vector3::Lerp(a, b, 2), b);
  EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), Vector3(1, 2, 3));
  // Without the clamp t = 2 runs past b to twice its distance from a.
  EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2), Vector3(4, 8, 12));
  EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 2}, 3), Vector2(2, 2));
}

TEST(Vector, AnglesAreInDegrees) {
  EXPECT_NEAR(Vector3::Angle(Vector3::right(), Vector3::forward()), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector3::Angle(Vector3::right(), Vector3(1, 1, 0)), 45.0f, 1e-3f);
  // The angle to a zero vector is undefined, and 0 is returned in place of NaN.
  EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::up()), 0.0f);
  EXPECT_NEAR(Vector2::Angle({1, 0}, {-1, 0}), 180.0f, 1e-4f);
}

TEST(Vector, TwoDimensionalSignedAngleAndRotateAreCounterClockwise) {
  EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, 1}), 90.0f, 1e-4f);
  EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, -1}), -90.0f, 1e-4f);
  // The sign follows the cross product: (1,0) with (1,1) gives 1, with (1,-1) gives -1. For
  // parallel vectors it is 0, yet the answer is 1, so AngleSign does not return 0 there.
  const struct { Vector2 from, to; float sign; } cases[] = {
      {{1, 0}, {1, 1}, 1}, {{1, 0}, {1, -1}, -1}, {{1, 0}, {2, 0}, 1}, {{0, 1}, {0, 1}, 1}};
  for (auto c : cases) EXPECT_EQ(Vector2::AngleSign(c.from, c.to), c.sign) << c.to.x << "," << c.to.y;
  // A positive angle turns counter-clockwise, so up goes to the left.
  EXPECT_EQ(Vector2::Rotate(Vector2::up(), 90), Vector2(-1, 0));
  EXPECT_EQ(Vector2::Rotate(Vector2::up(), -90), Vector2(1, 0));
}
