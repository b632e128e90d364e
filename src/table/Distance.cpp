/*
 * Tests two points against a range; a distance of exactly the range counts as high.
 */
#include "table/Distance.h"

namespace dd {

bool Distance::IsLow(Vector3 point0, Vector3 point1, float range) {
  return (point0 - point1).sqrMagnitude() < range * range;
}

bool Distance::IsHigh(Vector3 point0, Vector3 point1, float range) {
  return !IsLow(point0, point1, range);
}

}  // namespace dd
