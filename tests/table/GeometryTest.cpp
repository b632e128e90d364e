/*
 * Checks three geometry helpers on inputs small enough to work out by hand: distance thresholds, a
 * curve with three control points and a crossing test for 2D segments. The distance and crossing
 * tests loop over a case table and print the failing case's range or name. The curve tests query
 * single objects, because the length is stored by Init while positions and directions follow the
 * parameter passed in.
 */
#include <gtest/gtest.h>

#include <limits>

#include "table/Distance.h"
#include "table/Intersection.h"
#include "table/QuadBez.h"

namespace dd {
namespace {

TEST(DistanceTest, ThresholdsAreStrictBelowAndInclusiveAbove) {
  struct Case {
    Vector3 a, b;
    float range;
    bool low;
  };
  const Case cases[] = {
      {{0, 0, 0}, {3, 4, 0}, 5.0f, false},   // exactly range apart
      {{0, 0, 0}, {3, 4, 0}, 5.01f, true},
      {{0, 0, 0}, {3, 4, 0}, -5.01f, true},  // the sign of range does not matter
      {{1, 1, 1}, {1, 1, 1}, 0.0f, false},   // nothing is closer than zero
      {{0, 0, 0}, {0, 0, 10}, 9.99f, false},
  };
  for (const Case& c : cases) {
    // Both predicates get the same input, so a distance equal to the range has to count as high:
    // 3-4-5 gives 5, which is not low at 5.0 but is at 5.01.
    EXPECT_EQ(Distance::IsLow(c.a, c.b, c.range), c.low) << c.range;
    EXPECT_EQ(Distance::IsHigh(c.a, c.b, c.range), !c.low) << c.range;
  }
}

TEST(QuadBezTest, PointsLengthAndDirections) {
  QuadBez curve({0, 0, 0}, {3, 4, 0}, {3, 4, 12});
  EXPECT_FLOAT_EQ(curve.length(), 17.0f);  // 5 + 12: the control polygon
  EXPECT_EQ(curve.GetPosition(0), Vector3(0, 0, 0));
  EXPECT_EQ(curve.GetPosition(1), Vector3(3, 4, 12));
  // The weights at 0.5 are 1/4, 1/2 and 1/4: x = 1.5 + 0.75 = 2.25 and z = 12 / 4 = 3. At 2 they
  // are 1, -4 and 4, so z becomes 48.
  EXPECT_EQ(curve.GetPosition(0.5f), Vector3(2.25f, 3, 3));
  EXPECT_EQ(curve.GetPosition(2), Vector3(0, 0, 48));  // not clamped
  EXPECT_EQ(curve.GetDirection(0), Vector3(0.6f, 0.8f, 0));
  // The direction is the unit vector of one control leg, not the tangent: at 0.5 it is still the
  // first leg, beyond that the second.
  EXPECT_EQ(curve.GetDirection(0.5f), Vector3(0.6f, 0.8f, 0));
  EXPECT_EQ(curve.GetDirection(0.51f), Vector3(0, 0, 1));

  curve.point2 = {100, 100, 100};
  EXPECT_FLOAT_EQ(curve.length(), 17.0f) << "only Init updates the length";
  curve.Init({0, 0, 0}, {0, 0, 1}, {0, 0, 3});
  EXPECT_FLOAT_EQ(curve.length(), 3.0f);
}

TEST(QuadBezTest, DegenerateCurvesGiveZeroLengthAndDirection) {
  QuadBez empty;
  EXPECT_FLOAT_EQ(empty.length(), 0.0f);
  EXPECT_EQ(empty.GetPosition(0.3f), Vector3::zero());

  QuadBez same({2, 1, 2}, {2, 1, 2}, {2, 1, 2});
  EXPECT_FLOAT_EQ(same.length(), 0.0f);
  EXPECT_EQ(same.GetDirection(0.2f), Vector3::zero());
  EXPECT_EQ(same.GetDirection(0.8f), Vector3::zero());
  EXPECT_EQ(same.GetPosition(0.7f), Vector3(2, 1, 2));
}

TEST(IntersectionTest, OnlyCrossingsStrictlyInsideBothSegmentsCount) {
  // NaN fails every ordered comparison, so a test written as a rejection could let it through as a
  // crossing.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Vector2 a0, a1, b0, b1;
    bool crosses;
  };
  const Case cases[] = {
      {"square diagonals", {0, 0}, {1, 1}, {0, 1}, {1, 0}, true},
      {"square diagonals reversed", {1, 1}, {0, 0}, {1, 0}, {0, 1}, true},
      {"shared end point", {0, 0}, {1, 1}, {1, 1}, {2, 0}, false},
      {"end point on the other segment", {0, 0}, {2, 0}, {1, 0}, {1, 5}, false},
      {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false},
      {"collinear overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false},
      {"first of zero length", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {1, 0}, false},
      {"second of zero length", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0.5f, 0.5f}, false},
      {"lines cross beyond segment a", {0, 0}, {1, 0}, {2, -1}, {2, 1}, false},
      {"lines cross beyond segment b", {0, 0}, {4, 0}, {2, 1}, {2, 3}, false},
      {"not a number", {nan, 0}, {1, 1}, {0, 1}, {1, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Intersection::Lines(c.a0, c.a1, c.b0, c.b1), c.crosses) << c.name;
}

}  // namespace
}  // namespace dd
