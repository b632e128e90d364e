/*
 * Checks the Mathf conversions, interpolation and angle helpers against small tables, and
 * SortWithComparer with a consistent and an inconsistent comparer. The table loops print the input
 * of a failed row.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/math/Mathf.h"
#include "platform/math/SortWithComparer.h"

using namespace dd;

TEST(Mathf, RoundToIntSendsHalvesToEven) {
  // 1.5 goes up and 2.5 goes down, both to 2. Rounding halves away from zero would give 3 for 2.5.
  const struct { float in; int out; } cases[] = {
      {0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}};
  for (auto c : cases) EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
  EXPECT_EQ(Mathf::Round(2.5f), 2.0f);
}

TEST(Mathf, IntConversionsDirectionAndSaturation) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // -1.2 tells floor (-2) from the other two, and 1.2 tells ceil (2) from truncation (1).
  const struct { float in; int ceil, floor, trunc; } cases[] = {
      {1.2f, 2, 1, 1}, {-1.2f, -1, -2, -1}, {3.0f, 3, 3, 3}, {-0.0f, 0, 0, 0}};
  for (auto c : cases) {
    EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil) << c.in;
    EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor) << c.in;
    EXPECT_EQ(Mathf::TruncToInt(c.in), c.trunc) << c.in;
  }
  const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
  // A plain cast from float to int is undefined for these inputs, so saturation and the 0 for NaN
  // need code of their own.
  for (auto f : {Mathf::CeilToInt, Mathf::FloorToInt, Mathf::RoundToInt}) {
    EXPECT_EQ(f(1e20f), big);
    EXPECT_EQ(f(-1e20f), small);
    EXPECT_EQ(f(nan), 0);
  }
}

TEST(Mathf, LerpClampsAndUnclampedDoesNot) {
  const struct { float t, clamped, unclamped; } cases[] = {
      {-0.5f, 10, 5}, {0, 10, 10}, {0.25f, 12.5f, 12.5f}, {1, 20, 20}, {1.5f, 20, 25}};
  for (auto c : cases) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(10, 20, c.t), c.clamped) << c.t;
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(10, 20, c.t), c.unclamped) << c.t;
  }
}

TEST(Mathf, DeltaAngleIsShortestSignedTurn) {
  // From 10 to 350 is 20 back, not 340 forward. A half turn comes out positive: 90 to -90 is a raw
  // -180 but gives 180.
  const struct { float from, to, delta; } cases[] = {{10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, 540, 180}, {90, -90, 180}};
  for (auto c : cases) EXPECT_NEAR(Mathf::DeltaAngle(c.from, c.to), c.delta, 1e-4f) << c.from << "->" << c.to;
}

TEST(SortWithComparer, OrdersByMinusZeroPlusAnswers) {
  std::vector<int> v = {5, 1, 4, 1, 3};
  SortWithComparer(v, [](int a, int b) { return a > b ? -1 : (a < b ? 1 : 0); });  // descending
  EXPECT_EQ(v, (std::vector<int>{5, 4, 3, 1, 1}));
}

TEST(SortWithComparer, InconsistentComparerStaysInBounds) {
  // NaN compares as "before" everything and everything as before it: not an order.
  std::vector<float> v(200, std::numeric_limits<float>::quiet_NaN());
  for (int i = 0; i < 100; ++i) v[i * 2] = static_cast<float>(i % 7);
  // With a NaN on either side a >= b is false, so both orders answer -1. No order can be expected
  // from that, so only the size is checked.
  SortWithComparer(v, [](float a, float b) { return !(a >= b) ? -1 : (a > b ? 1 : 0); });
  EXPECT_EQ(v.size(), 200u);
}
