/*
 * Moves an object with a trail through the engine's frames and checks the points it lays and the
 * ribbon mesh built from them. The tests cover the ribbon's shape and fading, and the ways a path
 * is forgotten: clearing, expiry after emission stops, and deactivation.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/render/TrailRenderer.h"

namespace dd {
namespace {

class TrailRendererTest : public ::testing::Test {
 protected:
  Engine engine{Engine::Options{.seed = 1}};
  GameObject& go = engine.CreateGameObject("Checker");
  TrailRenderer& trail = go.AddComponent<TrailRenderer>();

  // The position is set before the frame runs, and the first frame is at from itself. Eight frames
  // with a step of 0.2 therefore end at 1.4, not 1.6.
  void MoveAlong(Vector3 from, Vector3 step, int frames) {
    for (int i = 0; i < frames; ++i) {
      go.transform().SetPosition(from + step * static_cast<float>(i));
      engine.Frame(1.0f / 60);
    }
  }
  static float FarthestFrom(const Mesh& m, Vector3 p) {
    float d = 0;
    for (const Vector3& v : m.positions) d = std::max(d, Vector3::Distance(v, p));
    return d;
  }
};

TEST_F(TrailRendererTest, RibbonFollowsThePathAndFacesTheViewer) {
  MoveAlong({0, 0, 0}, {0.2f, 0, 0}, 8);
  ASSERT_GE(trail.points().size(), 2u);
  Mesh ribbon = trail.BuildRibbon({0, 10, 0});
  ASSERT_TRUE(ribbon.IsValid());
  EXPECT_EQ(ribbon.vertexCount(), trail.points().size() * 2);
  // Seen from above, a ribbon along x spreads along z; the head is widest.
  const Vector3 a = ribbon.positions[ribbon.vertexCount() - 2], b = ribbon.positions.back();
  EXPECT_NEAR(std::fabs(a.z - b.z), trail.startWidth, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-5f);
  // Colour fades from the head to the tail.
  EXPECT_GT(ribbon.colors.back().a, ribbon.colors.front().a);
}

TEST_F(TrailRendererTest, AfterClearNoOldSegmentIsDrawn) {
  MoveAlong({0, 0, 0}, {0.2f, 0, 0}, 8);
  trail.Clear();
  EXPECT_TRUE(trail.BuildRibbon({0, 10, 0}).indices.empty());
  // Taken from a pool and placed elsewhere: the ribbon starts there, no streak back.
  const Vector3 there{10, 0, 10};
  MoveAlong(there, {0, 0, 0.2f}, 4);
  Mesh ribbon = trail.BuildRibbon({0, 10, 0});
  ASSERT_FALSE(ribbon.indices.empty());
  // The new path is just 0.6 long, while the old one ended more than 13 units away, so one
  // leftover point would break this limit.
  EXPECT_LT(FarthestFrom(ribbon, there), 1.0f);
}

TEST_F(TrailRendererTest, StoppedEmittingLaysNoPointsAndOldOnesExpire) {
  MoveAlong({0, 0, 0}, {0.2f, 0, 0}, 5);
  trail.SetEmitting(false);
  size_t laid = trail.points().size();
  MoveAlong({5, 0, 0}, {0.2f, 0, 0}, 3);
  EXPECT_LE(trail.points().size(), laid);
  // The points laid before the stop lie between x = 0 and 0.8, and the object is now at 5 or
  // beyond.
  for (const auto& p : trail.points()) EXPECT_LT(p.position.x, 1.0f);
  // Standing still for the trail's lifetime at 60 frames a second, plus two frames of margin for
  // rounding.
  MoveAlong({5, 0, 0}, {0, 0, 0}, static_cast<int>(trail.time * 60) + 2);
  EXPECT_TRUE(trail.points().empty());
}

TEST_F(TrailRendererTest, DeactivatedObjectForgetsItsPath) {
  MoveAlong({0, 0, 0}, {0.2f, 0, 0}, 5);
  go.SetActive(false);
  EXPECT_TRUE(trail.points().empty());
}

}  // namespace
}  // namespace dd
