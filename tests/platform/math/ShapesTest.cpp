/*
 * Checks Bounds, Ray, Rect and Color. The tests pin edge rules that are easy to mix up: Bounds
 * holds the points on its faces, while Rect holds its minimum edges but not its maximum ones.
 */
#include <gtest/gtest.h>

#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Ray.h"
#include "platform/math/Rect.h"

using namespace dd;

TEST(Bounds, SizeIsTwiceExtentsAndFacesAreInside) {
  // The constructor takes a centre and a full size, so a size of 4 along x gives an extent of 2
  // and a minimum of -2.
  Bounds table({0, 0, 0}, {4, 2, 6});
  EXPECT_EQ(table.extents, Vector3(2, 1, 3));
  EXPECT_EQ(table.size(), Vector3(4, 2, 6));
  EXPECT_EQ(table.min(), Vector3(-2, -1, -3));
  const struct { Vector3 p; bool inside; } cases[] = {
      {{0, 0, 0}, true},  {{2, 0, 0}, true},   {{-2, -1, -3}, true}, {{0, 1, 3}, true},
      {{2.001f, 0, 0}, false}, {{0, -1.001f, 0}, false}, {{0, 0, 3.001f}, false}};
  for (auto c : cases) EXPECT_EQ(table.Contains(c.p), c.inside) << c.p.x << "," << c.p.y << "," << c.p.z;
}

TEST(Bounds, EncapsulateClosestPointAndIntersects) {
  Bounds b({0, 0, 0}, {2, 2, 2});
  // The box spans -1 to 1 and grows just far enough to reach x = 3. The minimum corner stays, so
  // the centre has to move as well.
  b.Encapsulate(Vector3(3, 0, 0));
  EXPECT_EQ(b.min(), Vector3(-1, -1, -1));
  EXPECT_EQ(b.max(), Vector3(3, 1, 1));
  EXPECT_EQ(b.ClosestPoint({10, 0.5f, -5}), Vector3(3, 0.5f, -1));
  EXPECT_EQ(b.ClosestPoint({0, 0, 0}), Vector3(0, 0, 0));
  // A box centred at 4 with size 2 starts at x = 3, exactly on the grown face; centred at 4.1 it
  // starts at 3.1 and misses.
  EXPECT_TRUE(b.Intersects(Bounds({4, 0, 0}, {2, 2, 2})));  // touching faces
  EXPECT_FALSE(b.Intersects(Bounds({4.1f, 0, 0}, {2, 2, 2})));
  b.Encapsulate(Bounds({0, 5, 0}, {1, 1, 1}));
  EXPECT_EQ(b.max(), Vector3(3, 5.5f, 1));
  // A negative size gives the same minimum corner as a positive one.
  EXPECT_EQ(Bounds({0, 0, 0}, {-2, 2, 2}).min(), Vector3(-1, -1, -1));
}

TEST(Ray, DirectionIsUnitSoGetPointIsInWorldUnits) {
  // The direction has length 10 and is normalised on construction. Otherwise GetPoint(2.5) would
  // land at z = 25.
  Ray r({1, 0, 0}, {0, 0, 10});
  EXPECT_EQ(r.direction, Vector3::forward());
  EXPECT_EQ(r.GetPoint(2.5f), Vector3(1, 0, 2.5f));
  // A zero direction stays zero, so every distance gives the origin instead of NaN.
  EXPECT_EQ(Ray({0, 0, 0}, Vector3::zero()).GetPoint(5), Vector3::zero());
}

TEST(Rect, ContainsIsHalfOpenAndEqualityExact) {
  Rect r(10, 20, 100, 50);
  EXPECT_EQ(r.center(), Vector2(60, 45));
  EXPECT_EQ(r.max(), Vector2(110, 70));
  const struct { Vector2 p; bool inside; } cases[] = {
      {{10, 20}, true}, {{109.9f, 69.9f}, true}, {{110, 30}, false}, {{50, 70}, false}, {{9.9f, 30}, false}};
  for (auto c : cases) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << "," << c.p.y;
  // Two rects sharing an edge never both hold a point on it.
  Rect right(110, 20, 100, 50);
  EXPECT_NE(r.Contains({110, 30}), right.Contains({110, 30}));
  // With a negative size the rect runs from 10 to 110 and from 20 to 70. Its lower corner is still
  // the inclusive one.
  EXPECT_TRUE(Rect(110, 70, -100, -50).Contains({10, 20}));
  EXPECT_EQ(r, Rect::MinMaxRect(10, 20, 110, 70));
  EXPECT_NE(r, Rect(10, 20, 100, 50.5f));
}

TEST(Color, DefaultsToWhiteLerpClampsAndHexParses) {
  EXPECT_EQ(Color(), Color::white());
  Color mid = Color::Lerp(Color::black(), Color::white(), 0.5f);
  EXPECT_FLOAT_EQ(mid.r, 0.5f);
  EXPECT_FLOAT_EQ(mid.a, 1.0f);
  EXPECT_EQ(Color::Lerp(Color::black(), Color::red(), 3), Color::red());
  EXPECT_EQ(Color::Lerp(Color::black(), Color::red(), -3), Color::black());

  auto c = Color::FromHex("#FF800040");
  // Stops the test here if parsing failed, because the next lines dereference the result.
  ASSERT_TRUE(c);
  EXPECT_FLOAT_EQ(c->g, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(c->a, 64.0f / 255.0f);
  // The hash sign and the alpha digits may both be left out.
  EXPECT_EQ(Color::FromHex("00ff00"), Color::green());
  for (const char* bad : {"", "#", "12345", "#GG0000", "1234567", "#00ff00ff00"}) EXPECT_FALSE(Color::FromHex(bad)) << bad;
}
