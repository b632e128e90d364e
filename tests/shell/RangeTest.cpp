/*
 * Checks ranges of floats, ints and vectors at their edges: crossed or equal bounds, factors
 * outside 0 to 1, NaN, and the limits of 32-bit integers. Plain operations run from tables of
 * cases, while random draws are checked either over many samples or at an exact end of the
 * interval. For the latter a helper winds the generator forward to just before a chosen draw.
 * Seeds are fixed, so each run sees the same numbers.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <set>

#include "platform/engine/Random.h"
#include "shell/Range.h"

namespace dd {
namespace {

struct FloatCase {
  const char* what;
  Range::Float range;
  // Takes the range and returns a float, so lengths, samples and yes-or-no answers (as 1 or 0) fit
  // in one table.
  std::function<float(const Range::Float&)> op;
  float expected;
};

TEST(RangeFloat, OperationsIncludingCrossedAndEqualBounds) {
  // Crossed bounds are not swapped: min stays 6 and max 2. So Lerp(0.25) is 6 - 4 * 0.25 = 5,
  // Clamp(5) lies below min and gives 6, and Clamp(7) lies above max and gives 2.
  const Range::Float up{2, 6}, equal{3, 3}, crossed{6, 2};
  const FloatCase cases[] = {
      {"length", up, [](auto& r) { return r.length(); }, 4},
      {"length crossed", crossed, [](auto& r) { return r.length(); }, 4},
      {"Lerp mid", up, [](auto& r) { return r.Lerp(0.25f); }, 3},
      {"Lerp below 0", up, [](auto& r) { return r.Lerp(-1); }, 2},
      {"Lerp above 1", up, [](auto& r) { return r.Lerp(2); }, 6},
      {"Lerp crossed", crossed, [](auto& r) { return r.Lerp(0.25f); }, 5},
      {"Clamp below", up, [](auto& r) { return r.Clamp(1); }, 2},
      {"Clamp above", up, [](auto& r) { return r.Clamp(7); }, 6},
      {"Clamp inside", up, [](auto& r) { return r.Clamp(4.5f); }, 4.5f},
      {"Clamp crossed below min", crossed, [](auto& r) { return r.Clamp(5); }, 6},
      {"Clamp crossed above min", crossed, [](auto& r) { return r.Clamp(7); }, 2},
      {"Rate at min", up, [](auto& r) { return r.Rate(2); }, 0},
      {"Rate inside", up, [](auto& r) { return r.Rate(5); }, 0.75f},
      {"Rate at max", up, [](auto& r) { return r.Rate(6); }, 1},
      {"Rate equal at", equal, [](auto& r) { return r.Rate(3); }, 0},
      {"Rate equal above", equal, [](auto& r) { return r.Rate(3.5f); }, 1},
      {"Rate equal below", equal, [](auto& r) { return r.Rate(-10); }, 0},
      {"Rate crossed at min", crossed, [](auto& r) { return r.Rate(6); }, 0},
      {"Rate crossed between", crossed, [](auto& r) { return r.Rate(4); }, 0},
      {"Rate crossed above", crossed, [](auto& r) { return r.Rate(6.5f); }, 1},
      {"Contains min", up, [](auto& r) { return r.Contains(2) ? 1.f : 0.f; }, 1},
      {"Contains max", up, [](auto& r) { return r.Contains(6) ? 1.f : 0.f; }, 1},
      {"Contains outside", up, [](auto& r) { return r.Contains(6.01f) ? 1.f : 0.f; }, 0},
      {"Contains crossed", crossed, [](auto& r) { return r.Contains(4) ? 1.f : 0.f; }, 0},
  };
  for (const auto& c : cases) {
    const float got = c.op(c.range);
    // With equal bounds a plain (value - min) / (max - min) would be 0 / 0 at the bound itself;
    // Rate() must answer 0 there.
    EXPECT_FALSE(std::isnan(got)) << c.what;
    EXPECT_FLOAT_EQ(got, c.expected) << c.what;
  }
}

// Advances rng until its next 24-bit uniform draw has the wanted bits, so that the
// sample under test is the exact end of the interval. About 2^24 probes.
void AdvanceUntilNextValueBits(Random& rng, uint64_t bits) {
  for (;;) {
    // Looking ahead on a copy leaves `rng` just before the wanted draw, for the call under test to
    // consume. The shift keeps the top 24 of 64 bits, so `bits` must not exceed 0xFFFFFF or the
    // loop never ends.
    Random probe = rng;
    if ((probe.NextU64() >> 40) == bits) return;
    rng.NextU64();
  }
}

TEST(RangeFloat, RandomReachesBothEnds) {
  Random rng(7);
  const Range::Float range{2.5f, 5.25f};
  AdvanceUntilNextValueBits(rng, 0xFFFFFF);
  EXPECT_EQ(range.random(rng), 5.25f);
  AdvanceUntilNextValueBits(rng, 0);
  EXPECT_EQ(range.random(rng), 2.5f);
  AdvanceUntilNextValueBits(rng, 0xFFFFFF);
  EXPECT_EQ(range.GetRandom(1, rng), 5.25f);
  AdvanceUntilNextValueBits(rng, 0xFFFFFF);
  // The limit scales the draw: the highest one with 0.5 lands halfway, at 2.5 + 2.75 * 0.5 =
  // 3.875.
  EXPECT_EQ(range.GetRandom(0.5f, rng), range.Lerp(0.5f));
}

TEST(RangeFloat, TheEndDrawsGiveExactlyTheEndsEvenWhereRoundingOvershoots) {
  // The long search is done once for each end; every range below then starts from a copy.
  Random atOne(7), atZero(7);
  AdvanceUntilNextValueBits(atOne, 0xFFFFFF);
  AdvanceUntilNextValueBits(atZero, 0);
  // Bounds where min + (max - min) * 1 rounds one float step past max.
  const Range::Float ranges[] = {{-10, -3.7f}, {-10, -2.2f}, {-3.7f, -10}, {2.5f, 5.25f}, {4, 4}};
  for (const Range::Float& range : ranges) {
    SCOPED_TRACE(testing::Message() << range.min << " to " << range.max);
    Random one = atOne, zero = atZero;
    EXPECT_EQ(range.random(one), range.max);
    EXPECT_EQ(range.random(zero), range.min);
    // The earlier call used up the draw, so the generator is put back in front of it.
    one = atOne;
    EXPECT_EQ(range.GetRandom(1, one), range.max);
    EXPECT_EQ(range.Lerp(1), range.max);
  }
}

TEST(RangeFloat, SamplesStayInsideAndGetRandomZeroIsMin) {
  Random rng(11);
  const Range::Float up{-1, 3}, crossed{3, -1};
  for (int i = 0; i < 2000; ++i) {
    EXPECT_TRUE(up.Contains(up.random(rng)));
    const float c = crossed.random(rng);
    // Spelled out because Contains() is false for everything when the bounds are crossed.
    EXPECT_TRUE(c >= -1 && c <= 3);
    const float limited = up.GetRandom(0.25f, rng);
    // A limit of 0.25 covers the first quarter of the range: -1 + 4 * 0.25 = 0.
    EXPECT_TRUE(limited >= -1 && limited <= 0);
    EXPECT_EQ(up.GetRandom(0, rng), -1);
  }
}

TEST(RangeInt, RandomIncludesBothEndsAndNothingElse) {
  Random rng(3);
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) seen.insert(Range::Int{1, 3}.random(rng));
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));

  for (int i = 0; i < 50; ++i) EXPECT_EQ((Range::Int{4, 4}.random(rng)), 4);
}

TEST(RangeInt, RandomAtThe32BitLimits) {
  Random rng(5);
  std::set<int> top;
  // Ranges that end at INT_MAX catch an upper bound computed as max + 1 in 32 bits, which would
  // overflow. The full range further down has 2^32 values, a count that does not fit in 32 bits
  // either.
  for (int i = 0; i < 200; ++i) top.insert(Range::Int{INT_MAX - 1, INT_MAX}.random(rng));
  EXPECT_EQ(top, (std::set<int>{INT_MAX - 1, INT_MAX}));
  EXPECT_EQ((Range::Int{INT_MAX, INT_MAX}.random(rng)), INT_MAX);
  EXPECT_EQ((Range::Int{INT_MIN, INT_MIN}.random(rng)), INT_MIN);

  bool negative = false, positive = false;
  for (int i = 0; i < 200; ++i) {
    const int v = Range::Int{INT_MIN, INT_MAX}.random(rng);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(RangeInt, CrossedBoundsStayBetweenThem) {
  Random rng(9);
  for (int i = 0; i < 200; ++i) {
    const int v = Range::Int{5, 1}.random(rng);
    EXPECT_TRUE(v >= 1 && v <= 5) << v;
  }
}

TEST(RangeInt, LerpRoundsHalvesToEvenIn64Bits) {
  struct Case {
    Range::Int range;
    float t;
    int expected;
  };
  // Halves go to the even neighbour: 1.5 to 2, 0.5 to 0, -1.5 to -2. Halfway through the full
  // range is -0.5, which gives 0, and the width of that range needs more than 32 bits. A NaN
  // factor counts as 0 and gives min.
  const Case cases[] = {
      {{0, 3}, 0.5f, 2},   {{0, 1}, 0.5f, 0},        {{-3, 0}, 0.5f, -2},
      {{0, 10}, -1, 0},    {{0, 10}, 2, 10},         {{5, 1}, 0.5f, 3},
      {{INT_MIN, INT_MAX}, 0, INT_MIN},              {{INT_MIN, INT_MAX}, 1, INT_MAX},
      {{INT_MIN, INT_MAX}, 0.5f, 0},                 {{INT_MAX, INT_MIN}, 1, INT_MIN},
      {{2, 9}, std::nanf(""), 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.range.Lerp(c.t), c.expected) << c.range.min << ".." << c.range.max << " t=" << c.t;
  }
}

TEST(RangeInt, ContainsTestsInFloatingPoint) {
  EXPECT_TRUE((Range::Int{2, 3}.Contains(2.5f)));
  EXPECT_TRUE((Range::Int{2, 3}.Contains(3)));
  EXPECT_FALSE((Range::Int{2, 3}.Contains(3.01f)));
  EXPECT_FALSE((Range::Int{3, 2}.Contains(2.5f)));
  // 2^31 as a float lies above INT_MAX; comparing in float would round INT_MAX up to it.
  EXPECT_FALSE((Range::Int{0, INT_MAX}.Contains(2147483648.0f)));
  EXPECT_TRUE((Range::Int{INT_MIN, 0}.Contains(-2147483648.0f)));
}

TEST(RangeVector3, LengthLerpAndRandomOnTheSegment) {
  // The difference is (3, 4, 0), so the length is exactly 5.
  const Range::Vector3 segment{{1, 0, 0}, {4, 4, 0}};
  EXPECT_FLOAT_EQ(segment.length(), 5);
  EXPECT_EQ(segment.Lerp(-1), (Vector3{1, 0, 0}));
  EXPECT_EQ(segment.Lerp(2), (Vector3{4, 4, 0}));
  EXPECT_EQ(segment.Lerp(0.5f), (Vector3{2.5f, 2, 0}));
  Random rng(13);
  for (int i = 0; i < 500; ++i) {
    const Vector3 p = segment.random(rng);
    // The distances to the two ends add up to the full length only for a point on the segment; any
    // point beside it gives more. The tolerance allows for float rounding.
    EXPECT_NEAR(Vector3::Distance(segment.min, p) + Vector3::Distance(p, segment.max), 5.0f, 1e-4f);
  }
}

}  // namespace
}  // namespace dd
