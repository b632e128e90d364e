#pragma once
#include <cmath>

#include "platform/math/Vector3.h"

namespace dd {

// A rotation as a unit quaternion. Components are named, never indexed by position,
// because wire forms send them as x, y, z, w. Euler angles are degrees applied
// z first, then x, then y, about the world axes (equivalently y, x, z about the body's
// own axes), the order every designer triple of the game assumes.
struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // Orientation whose forward (+z) is `forward` and whose up is as close to `up` as
  // possible. A zero forward gives the identity; a forward parallel to `up` picks a
  // stable up instead of producing NaN.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle between two rotations in degrees.
  static float Angle(Quaternion a, Quaternion b);
  // t clamped to [0, 1], shortest path.
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
  static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }

  Vector3 eulerAngles() const;  // each in [0, 360)
  Quaternion normalized() const;

  Quaternion operator*(Quaternion o) const;
  Vector3 operator*(Vector3 v) const;
  // Component-wise, never renormalised: replay deltas are sums and differences of
  // stored components.
  constexpr Quaternion operator+(Quaternion o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
  constexpr Quaternion operator-(Quaternion o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
  // Tolerant comparison, as an engine compares rotations: nearly the same rotation.
  // q and -q are the same rotation, hence the absolute value.
  bool operator==(Quaternion o) const { return std::fabs(Dot(*this, o)) > 1.0f - 1e-6f; }
  bool operator!=(Quaternion o) const { return !(*this == o); }
};

}  // namespace dd
