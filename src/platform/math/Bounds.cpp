/*
 * Keeps boxes as centre and half-size but does its tests and growth on the min and max corners.
 * Both Encapsulate forms widen those corners and hand them to SetMinMax, which converts back.
 */
#include "platform/math/Bounds.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace dd {

Bounds::Bounds(Vector3 center_, Vector3 size)
    : center(center_), extents(std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f) {}

void Bounds::SetMinMax(Vector3 lo, Vector3 hi) {
  // Sorting per axis lets the corners arrive in any order: x values 5 and 1 give centre 3 and
  // extent 2.
  Vector3 a = Vector3::Min(lo, hi), b = Vector3::Max(lo, hi);
  center = (a + b) * 0.5f;
  extents = (b - a) * 0.5f;
}

bool Bounds::Contains(Vector3 p) const {
  Vector3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
  Vector3 a = min(), b = max(), c = o.min(), d = o.max();
  // Boxes overlap only if their intervals overlap on all three axes.
  return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
}

Vector3 Bounds::ClosestPoint(Vector3 p) const {
  Vector3 lo = min(), hi = max();
  return {Mathf::Clamp(p.x, lo.x, hi.x), Mathf::Clamp(p.y, lo.y, hi.y), Mathf::Clamp(p.z, lo.z, hi.z)};
}

void Bounds::Encapsulate(Vector3 p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }

void Bounds::Encapsulate(const Bounds& o) {
  SetMinMax(Vector3::Min(min(), o.min()), Vector3::Max(max(), o.max()));
}

}  // namespace dd
