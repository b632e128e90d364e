#include <gtest/gtest.h>

#include "platform/math/Quaternion.h"

using namespace dd;

TEST(Quaternion, EulerRoundTripsThroughEulerAngles) {
  const Vector3 cases[] = {{10, 20, 30}, {0, 90, 0}, {45, 0, 0}, {350, 270, 15}, {80, 200, 300}};
  for (Vector3 e : cases) {
    Quaternion q = Quaternion::Euler(e);
    Quaternion back = Quaternion::Euler(q.eulerAngles());
    EXPECT_LT(Quaternion::Angle(q, back), 0.01f) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(Quaternion, YawTurnsForwardTowardsRight) {
  Vector3 v = Quaternion::Euler(0, 90, 0) * Vector3::forward();
  EXPECT_EQ(v, Vector3::right());
}

TEST(Quaternion, LookRotationOfZeroIsIdentityAndAlongUpIsFinite) {
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
  Quaternion q = Quaternion::LookRotation(Vector3::up());
  Vector3 f = q * Vector3::forward();
  EXPECT_EQ(f, Vector3::up());
}
