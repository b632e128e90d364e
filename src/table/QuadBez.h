#pragma once
#include "platform/math/Vector3.h"

namespace dd {

// A quadratic Bezier curve (start, control, end): the flight path of a blown-up disc.
// `length` is the control polygon's length, cached by Init; writing the points directly
// afterwards leaves it as it was.
class QuadBez {
 public:
  Vector3 point0;
  Vector3 point1;
  Vector3 point2;

  QuadBez() { Init({}, {}, {}); }
  QuadBez(Vector3 p0, Vector3 p1, Vector3 p2) { Init(p0, p1, p2); }

  void Init(Vector3 p0, Vector3 p1, Vector3 p2);
  float length() const { return length_; }

  // t is not clamped: callers may extrapolate past either end.
  Vector3 GetPosition(float t) const;
  // The unit direction of the control leg of the half t lies in (first leg up to and
  // including 0.5), not the exact tangent: good enough to orient a flying disc. Zero
  // for a degenerate leg.
  Vector3 GetDirection(float t) const;

 private:
  float length_ = 0.0f;
};

}  // namespace dd
