#pragma once
#include "platform/math/Vector3.h"

namespace dd {

// An axis-aligned box given by its centre and half-size. Points on a face count as
// inside (Contains and Intersects are closed), so a disc resting exactly on the
// table's edge still belongs to the table.
struct Bounds {
  Vector3 center;
  Vector3 extents;

  constexpr Bounds() = default;
  // A negative size component is taken by magnitude so that min() <= max() always.
  Bounds(Vector3 center_, Vector3 size);

  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void SetMinMax(Vector3 lo, Vector3 hi);

  bool Contains(Vector3 p) const;
  // Touching boxes intersect, consistent with closed faces.
  bool Intersects(const Bounds& other) const;
  // p itself when inside, else the nearest point on the surface.
  Vector3 ClosestPoint(Vector3 p) const;
  void Encapsulate(Vector3 p);
  void Encapsulate(const Bounds& other);

  bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }
};

}  // namespace dd
