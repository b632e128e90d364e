/*
 * Implements the 2D vector operations that need a root, trigonometry or a clamp; angles go in and
 * out in degrees, and the signed variants build on Angle.
 */
#include "platform/math/Vector2.h"

#include "platform/math/Mathf.h"

namespace dd {

Vector2 Vector2::normalized() const {
  float len = magnitude();
  return len > 1e-5f ? *this / len : zero();
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
  t = Mathf::Clamp01(t);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

float Vector2::Angle(Vector2 from, Vector2 to) {
  float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN, hence the
  // clamp.
  return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  float sign = (from.x * to.y - from.y * to.x) >= 0.0f ? 1.0f : -1.0f;
  return Angle(from, to) * sign;
}

float Vector2::AngleSign(Vector2 from, Vector2 to) { return Mathf::Sign(SignedAngle(from, to)); }

// Example: (1, 0) turned by 90 gives about (0, 1).
Vector2 Vector2::Rotate(Vector2 v, float degrees) {
  float r = degrees * Mathf::Deg2Rad;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace dd
