#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

// A box swept level past an upright disc is answered in closed form; tilted a hair, the
// same disc goes through Bullet's own sweep. Both must tell the same story: face and
// corner hits, a box turned across its path, and misses beside, above and behind.
// A box swept level past an upright disc is answered in closed form; tilted a hair, the
// same disc goes through Bullet's own sweep. Both must tell the same story: face and
// corner hits, a box turned across its path, and misses beside, above and behind. At
// the size of the game's discs, where Bullet's margins are small beside them.
TEST(PhysicsQueries, LevelBoxCastAgainstAnUprightDiscMatchesBulletsSweep) {
  struct Case {
    const char* what;
    Vector3 disc;
    float yaw;       // of the swept box, degrees
    float expected;  // distance travelled to the touch; 0: a hit measured by Bullet alone; -1: none
  };
  const float r = 0.35f, h = 0.1f;
  const Case cases[] = {
      {"face on", {3, h, 0}, 0, 3 - 2 * r}, {"corner", {3, h, 0.5f}, 0, 3 - r - std::sqrt(r * r - 0.15f * 0.15f)},
      {"turned box", {3, h, 0.4f}, 30, 0},  {"beside", {3, h, 0.71f}, 0, -1},
      {"above", {3, h + 0.21f, 0}, 0, -1},  {"behind", {-3, h, 0}, 0, -1},
  };
  auto cast = [&](const Case& c, float tiltDeg, RaycastHit& out) {
    Table t(20.0f);
    GameObject& disc = t.engine.CreateGameObject("disc");
    disc.transform().SetPosition(c.disc);
    disc.transform().SetRotation(Quaternion::Euler(tiltDeg, 0, 0));
    disc.AddComponent<CylinderCollider>(r, 2 * h);
    t.Steps(1);
    RaycastHit hits[8];
    int n = t.world.BoxCastAll({0, h, 0}, {r, h, r}, Vector3::right(), Quaternion::Euler(0, c.yaw, 0), 10.0f, hits);
    for (int i = 0; i < n; ++i)
      if (hits[i].collider->gameObject().name() == "disc") {
        out = hits[i];
        return true;
      }
    return false;
  };
  for (const Case& c : cases) {
    RaycastHit closed, bullet;
    const bool hitClosed = cast(c, 0.0f, closed);
    const bool hitBullet = cast(c, 0.01f, bullet);
    ASSERT_EQ(hitClosed, hitBullet) << c.what;
    ASSERT_EQ(hitClosed, c.expected >= 0) << c.what;
    if (!hitClosed) continue;
    if (c.expected > 0) {
      EXPECT_NEAR(closed.distance, c.expected, 1e-4f) << c.what;
    }
    EXPECT_NEAR(closed.distance, bullet.distance, 5e-3f) << c.what;
    EXPECT_LT(Vector3::Distance(closed.point, bullet.point), 1e-2f) << c.what;
    EXPECT_GT(Vector3::Dot(closed.normal, bullet.normal), 0.99f) << c.what;
  }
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
