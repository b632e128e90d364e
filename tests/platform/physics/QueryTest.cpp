#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace dd::test {
namespace {

TEST(PhysicsQueries, DisabledColliderIsNotSeenByRaysOrOverlaps) {
  Table t;
  GameObject& box = t.Wall("box", {0, 0.5f, 0}, {0.2f, 0.2f, 0.2f});
  auto& collider = *box.GetComponent<BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(t.world.Raycast({0, 2, 0}, Vector3::down(), 100, PhysicsWorld::kDefaultRaycastLayers, &hit));
  EXPECT_EQ(hit.collider, &collider);
  EXPECT_NEAR(hit.point.y, 0.6f, 2e-3f);
  EXPECT_NEAR(hit.distance, 1.4f, 2e-3f);
  Collider* found[100];
  EXPECT_EQ(t.world.OverlapSphere({0, 0.5f, 0}, 0.05f, found), 1);

  collider.SetEnabled(false);
  ASSERT_TRUE(t.world.Raycast({0, 2, 0}, Vector3::down(), 100, PhysicsWorld::kDefaultRaycastLayers, &hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Table");  // through to the table
  EXPECT_EQ(t.world.OverlapSphere({0, 0.5f, 0}, 0.05f, found), 0);

  collider.SetEnabled(true);
  box.SetLayer(2);  // left out of the default query layers
  ASSERT_TRUE(t.world.Raycast({0, 2, 0}, Vector3::down(), 100, PhysicsWorld::kDefaultRaycastLayers, &hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "Table");
  EXPECT_TRUE(t.world.Raycast({0, 2, 0}, Vector3::down(), 100, 1 << 2, &hit));
  EXPECT_EQ(hit.collider, &collider);
  EXPECT_FALSE(t.world.Raycast({0, 2, 0}, Vector3::down(), 1.0f, 1 << 2, &hit));  // too short
}

TEST(PhysicsQueries, OverlapSphereKeepsOnlyRealOverlaps) {
  Table t;
  t.Wall("near", {0.1f, 0.5f, 0}, {0.1f, 0.1f, 0.1f});    // face at x = 0.05
  t.Wall("clear", {-0.2f, 0.5f, 0}, {0.1f, 0.1f, 0.1f});  // face at x = -0.15
  Collider* found[100];
  ASSERT_EQ(t.world.OverlapSphere({0, 0.5f, 0}, 0.06f, found), 1);
  EXPECT_EQ(found[0]->gameObject().name(), "near");
  // A near miss (1 mm short) is no overlap.
  EXPECT_EQ(t.world.OverlapSphere({0, 0.5f, 0}, 0.049f, found), 0);
  // The buffer's capacity bounds the result.
  EXPECT_EQ(t.world.OverlapSphere({0, 0.5f, 0}, 0.5f, found, 1), 1);
}

TEST(PhysicsQueries, BoxCastReturnsEveryHitAlongTheSweep) {
  Table t;
  for (int i = 0; i < 3; ++i) t.Wall("w" + std::to_string(i), {0.2f + 0.2f * i, 0.5f, 0}, {0.05f, 0.1f, 0.1f});
  t.Wall("start", {0, 0.5f, 0}, {0.05f, 0.05f, 0.05f});  // inside the box at the start
  RaycastHit hits[100];
  int n = t.world.BoxCastAll({0, 0.5f, 0}, {0.04f, 0.04f, 0.04f}, Vector3::right(), Quaternion::identity(), 1.0f, hits);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(hits[0].collider->gameObject().name(), "start");
  EXPECT_EQ(hits[0].distance, 0.0f);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(hits[i + 1].collider->gameObject().name(), "w" + std::to_string(i));
    // The box's leading face (0.04) meets each wall's near face (0.175, 0.375, 0.575).
    EXPECT_NEAR(hits[i + 1].distance, 0.135f + 0.2f * i, 3e-3f);
    EXPECT_NEAR(hits[i + 1].point.x, 0.175f + 0.2f * i, 3e-3f);
  }
  // A short sweep stops before the last wall; a small buffer caps the count.
  EXPECT_EQ(
      t.world.BoxCastAll({0, 0.5f, 0}, {0.04f, 0.04f, 0.04f}, Vector3::right(), Quaternion::identity(), 0.4f, hits), 3);
  EXPECT_EQ(t.world.BoxCastAll({0, 0.5f, 0}, {0.04f, 0.04f, 0.04f}, Vector3::right(), Quaternion::identity(),
                               PhysicsWorld::kInfinity, hits, 2),
            2);
  // A layer left out of the mask is swept through, before and after it.
  t.engine.Find("w1")->SetLayer(5);
  t.engine.Find("start")->SetLayer(5);
  n = t.world.BoxCastAll({0, 0.5f, 0}, {0.04f, 0.04f, 0.04f}, Vector3::right(), Quaternion::identity(), 1.0f, hits, 100,
                         ~(1 << 5));
  ASSERT_EQ(n, 2);
  EXPECT_EQ(hits[0].collider->gameObject().name(), "w0");
  EXPECT_EQ(hits[1].collider->gameObject().name(), "w2");
}

TEST(PhysicsQueries, ClosestPointOnEachShape) {
  Table t;
  GameObject& go = t.engine.CreateGameObject("shapes");
  go.transform().SetPosition({1, 0, 0});
  go.transform().SetEulerAngles({0, 90, 0});
  auto& box = go.AddComponent<BoxCollider>(Vector3{0.2f, 0.2f, 0.4f});  // turned: long along x
  auto& disc = go.AddComponent<CylinderCollider>(0.1f, 0.02f);
  auto& ball = go.AddComponent<SphereCollider>(0.1f, Vector3{0, 0.5f, 0});
  struct Case {
    Collider* collider;
    Vector3 from, expected;
  };
  const Case cases[] = {
      {&box, {2, 0, 0}, {1.2f, 0, 0}},
      {&box, {1.05f, 0.05f, 0}, {1.05f, 0.05f, 0}},  // inside: itself
      {&disc, {1, 1, 0.5f}, {1, 0.01f, 0.1f}},
      {&ball, {1, 2, 0}, {1, 0.6f, 0}},
  };
  for (const Case& c : cases) {
    Vector3 p = c.collider->ClosestPoint(c.from);
    EXPECT_NEAR((p - c.expected).magnitude(), 0.0f, 1e-5f) << c.from.x << "," << c.from.y << "," << c.from.z;
  }
  EXPECT_TRUE(box.bounds().Contains({1.19f, 0, 0}));
  EXPECT_FALSE(box.bounds().Contains({1, 0, 0.15f}));
}

}  // namespace
}  // namespace dd::test
