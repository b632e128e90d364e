/*
 * Checks the Euler conversions, look rotation, interpolation, equality and component arithmetic of
 * Quaternion. Results are mostly compared as rotations, by Angle or the tolerant operator==,
 * because several Euler triples, and a quaternion and its negative, describe the same rotation.
 */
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
  // A zero vector has no direction to look in, so the result is the identity.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
  // Looking straight up is the awkward case, as forward and up are then parallel and leave the
  // roll open. Only the place where forward lands is checked.
  Quaternion q = Quaternion::LookRotation(Vector3::up());
  Vector3 f = q * Vector3::forward();
  EXPECT_EQ(f, Vector3::up());
}

TEST(Quaternion, EulerIsYawTimesPitchTimesRoll) {
  const Vector3 cases[] = {{10, 20, 30}, {-40, 75, 5}, {90, 45, -60}, {200, -10, 330}};
  for (Vector3 e : cases) {
    // In a product the right-hand rotation acts first, so this applies z, then x, then y.
    Quaternion composed = Quaternion::Euler(0, e.y, 0) * Quaternion::Euler(e.x, 0, 0) * Quaternion::Euler(0, 0, e.z);
    EXPECT_EQ(Quaternion::Euler(e), composed) << e.x << "," << e.y << "," << e.z;
  }
  // About world axes roll comes first, then pitch, then yaw: pitch 90 sends forward to
  // down, which a later yaw cannot move; roll 90 sends up to left, which yaw 90 turns forward.
  EXPECT_EQ(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  EXPECT_EQ(Quaternion::Euler(90, 90, 0) * Vector3::forward(), Vector3::down());
  EXPECT_EQ(Quaternion::Euler(0, 90, 90) * Vector3::up(), Vector3::forward());
}

TEST(Quaternion, EulerAnglesRoundTripNearGimbalLock) {
  // At pitch 90 or -90, yaw and roll turn about the same axis and cannot be told apart. The angles
  // may come back different, so the rotations are compared instead.
  const Vector3 cases[] = {{90, 30, 20}, {-90, 30, 20}, {89.9f, 10, 50}, {89.5f, 10, 50},
                           {-89.5f, 120, -70}, {88, 0, 45}};
  for (Vector3 e : cases) {
    Quaternion q = Quaternion::Euler(e);
    Vector3 back = q.eulerAngles();
    EXPECT_LT(Quaternion::Angle(q, Quaternion::Euler(back)), 0.05f) << e.x << "," << e.y << "," << e.z;
    // Angles are reported in the range 0 up to but not including 360, so a pitch of -90 cannot
    // come back as -90.
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
  }
}

TEST(Quaternion, SlerpClampsAndTakesTheShortPath) {
  Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
  EXPECT_EQ(Quaternion::Slerp(a, b, -1), a);
  EXPECT_EQ(Quaternion::Slerp(a, b, 2), b);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.5f)), 45.0f, 1e-2f);
  // negB is the same rotation as b, but its dot product with a is negative. Without a sign flip
  // Slerp would go the long way round and be at 135 degrees halfway, not 45.
  Quaternion negB{-b.x, -b.y, -b.z, -b.w};
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, negB, 0.5f)), 45.0f, 1e-2f);
}

TEST(Quaternion, EqualityIsTolerantAndSignBlind) {
  Quaternion q = Quaternion::Euler(10, 20, 30);
  EXPECT_EQ(q, (Quaternion{-q.x, -q.y, -q.z, -q.w}));
  // A hundredth of a degree of roll falls within the tolerance, while a whole degree on the next
  // line does not.
  EXPECT_EQ(q, Quaternion::Euler(10, 20, 30.01f));
  EXPECT_NE(q, Quaternion::Euler(10, 20, 31));
}

TEST(Quaternion, ComponentArithmeticDoesNotRenormalise) {
  Quaternion a{0.1f, 0.2f, 0.3f, 0.4f}, b{1, 1, 1, 1};
  Quaternion sum = a + b, diff = sum - b;
  // Neither operator scales back to unit length: 0.4 + 1 stays 1.4, and subtracting b restores a.
  EXPECT_FLOAT_EQ(sum.w, 1.4f);
  EXPECT_FLOAT_EQ(diff.x, 0.1f);
  EXPECT_FLOAT_EQ(diff.w, 0.4f);
}
