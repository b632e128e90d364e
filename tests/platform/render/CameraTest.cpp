/*
 * Checks how a camera converts between screen pixels and world space, how it treats a screen size
 * of zero, and which camera is picked as the main one. The fixture gives each test a tilted camera
 * on an 800 by 600 screen, and the tests compare its rays and points with values worked out from
 * its transform, field of view and aspect.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"

namespace dd {
namespace {

class CameraTest : public ::testing::Test {
 protected:
  Engine engine{Engine::Options{.seed = 1}};
  // The lambda uses engine, so engine must stay declared above this member: members are
  // initialised in declaration order.
  Camera& camera = [this]() -> Camera& {
    GameObject& go = engine.CreateGameObject("Camera");
    go.transform().SetPosition({1, 6, -5});
    go.transform().SetRotation(Quaternion::Euler(50, 20, 0));
    Camera& c = go.AddComponent<Camera>();
    c.SetScreenSize(800, 600);
    return c;
  }();

  void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
  }
};

TEST_F(CameraTest, CentreRayRunsAlongForwardFromTheNearPlane) {
  // (400, 300) is the middle of the 800 by 600 screen set up by the fixture.
  Ray r = camera.ScreenPointToRay(Vector2{400, 300});
  ExpectNear(r.direction, camera.transform().forward());
  ExpectNear(r.origin, camera.transform().position() + camera.transform().forward() * camera.nearClipPlane);
}

TEST_F(CameraTest, CornerRaysMeetTheFrustumEdges) {
  // Top left (0, H): up by half the vertical field of view and left by the horizontal one.
  camera.transform().SetRotation(Quaternion::identity());
  camera.fieldOfView = 90.0f;  // tan(45°) = 1, so the corner direction is (-aspect, 1, 1)
  Vector3 topLeft = camera.ScreenPointToRay(Vector2{0, 600}).direction;
  ExpectNear(topLeft, Vector3{-800.0f / 600.0f, 1, 1}.normalized());
  Vector3 bottomRight = camera.ScreenPointToRay(Vector2{800, 0}).direction;
  ExpectNear(bottomRight, Vector3{800.0f / 600.0f, -1, 1}.normalized());
}

TEST_F(CameraTest, WorldToScreenAndBackRoundTrip) {
  const Vector3 points[] = {{0, 0, 0}, {2.5f, 0.3f, 1}, {-3, 0, 4}, {1, 1, 1}};
  for (Vector3 p : points) {
    Vector3 s = camera.WorldToScreenPoint(p);
    ASSERT_GT(s.z, 0) << "point must be in front of the camera";
    ExpectNear(camera.ScreenToWorldPoint(s), p, 1e-3f);
    // The ray through the screen point passes through the world point.
    Ray r = camera.ScreenPointToRay(s);
    // The direction has unit length, so the dot product is the distance along the ray to the point
    // nearest p.
    float along = Vector3::Dot(p - r.origin, r.direction);
    ExpectNear(r.GetPoint(along), p, 1e-3f);
  }
  Vector3 behind = camera.WorldToScreenPoint(camera.transform().position() - camera.transform().forward());
  EXPECT_LT(behind.z, 0);
}

TEST_F(CameraTest, AspectFollowsTheScreenAndIgnoresAZeroDrawable) {
  EXPECT_FLOAT_EQ(camera.aspect(), 800.0f / 600.0f);
  camera.SetScreenSize(0, 0);  // minimised window
  EXPECT_EQ(camera.pixelWidth(), 800);
  EXPECT_EQ(camera.pixelHeight(), 600);
}

TEST_F(CameraTest, MainPrefersTheTaggedCamera) {
  GameObject& other = engine.CreateGameObject("Main");
  other.SetTag("MainCamera");
  Camera& tagged = other.AddComponent<Camera>();
  EXPECT_EQ(Camera::Main(engine), &tagged);
  // With the tagged camera inactive, the untagged one is picked rather than none.
  other.SetActive(false);
  EXPECT_EQ(Camera::Main(engine), &camera);
}

}  // namespace
}  // namespace dd
