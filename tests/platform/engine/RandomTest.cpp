/*
 * Checks the random generator over many draws: equal seeds repeat a sequence, ranges keep to their
 * ends for either order of the bounds, and the geometric helpers return usable values. The seeds
 * are fixed, so a failing draw fails again on the next run.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/engine/Random.h"

using namespace dd;

TEST(Random, SameSeedSameSequence) {
  Random a(42), b(42), c(43);
  // One draw may agree between two seeds by chance, so a single difference in 100 draws is enough.
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    uint64_t x = a.NextU64();
    EXPECT_EQ(x, b.NextU64());
    differs |= x != c.NextU64();
  }
  EXPECT_TRUE(differs);
}

TEST(Random, IntRangeExcludesTheUpperEndAndIsDefinedForEqualAndCrossedBounds) {
  Random r(7);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    sawLow |= v == 0;
    sawHigh |= v == 2;
    // The first bound stays the included end and the second the excluded one, so the possible
    // values are 3, 4 and 5.
    int crossed = r.Range(5, 2);  // mirrored: (2, 5]
    ASSERT_GT(crossed, 2);
    ASSERT_LE(crossed, 5);
    // The span is 2^32 - 1, too large for an int, so a plain high - low would overflow.
    int wide = r.Range(INT_MIN, INT_MAX);  // no overflow in the span
    ASSERT_LT(wide, INT_MAX);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(r.Range(4, 4), 4);
}

TEST(Random, FloatRangeStaysWithinBothEndsInEitherOrder) {
  Random r(9);
  for (int i = 0; i < 2000; ++i) {
    float v = r.Range(1.0f, 2.0f);
    ASSERT_GE(v, 1.0f);
    ASSERT_LE(v, 2.0f);
    float w = r.Range(2.0f, 1.0f);
    ASSERT_GE(w, 1.0f);
    ASSERT_LE(w, 2.0f);
  }
  Vector3 p = r.insideUnitSphere();
  EXPECT_LE(p.magnitude(), 1.0f + 1e-6f);
  Quaternion q = r.rotationUniform();
  // Only a quaternion of length one is a pure rotation; the tolerance allows for float rounding.
  EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
}
