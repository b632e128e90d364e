#pragma once
#include "platform/math/Vector3.h"

namespace dd {

// Distance thresholds compared in squared form, so per-frame drag tests take no square
// root. A negative range acts like its absolute value; for any two points exactly one
// of IsLow and IsHigh holds.
struct Distance {
  // Closer than `range` (strict).
  static bool IsLow(Vector3 point0, Vector3 point1, float range);
  // At least `range` apart.
  static bool IsHigh(Vector3 point0, Vector3 point1, float range);
};

}  // namespace dd
