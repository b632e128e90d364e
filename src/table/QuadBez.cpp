/*
 * Evaluates the curve from its three points.
 */
#include "table/QuadBez.h"

namespace dd {

void QuadBez::Init(Vector3 p0, Vector3 p1, Vector3 p2) {
  point0 = p0;
  point1 = p1;
  point2 = p2;
  length_ = (p1 - p0).magnitude() + (p2 - p1).magnitude();
}

// The weights sum to 1: at t = 0.5 they are 0.25, 0.5 and 0.25.
Vector3 QuadBez::GetPosition(float t) const {
  float u = 1.0f - t;
  return point0 * (u * u) + point1 * (2.0f * u * t) + point2 * (t * t);
}

Vector3 QuadBez::GetDirection(float t) const {
  return t > 0.5f ? (point2 - point1).normalized() : (point1 - point0).normalized();
}

}  // namespace dd
