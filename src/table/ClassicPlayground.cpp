/*
 * Computes spots by formula instead of storing them: the side's pivot plus index and level times
 * the spacing, turned from layout-local into world space.
 */
#include "table/ClassicPlayground.h"

#include <limits>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

namespace dd {

Vector3 ClassicPlayground::GetSpot(int side, int index, int level) const {
  if (side < 0 || side >= static_cast<int>(spots.size())) {
    engine().log().Warning("ClassicPlayground: no row for side " + std::to_string(side));
    return Vector3::zero();
  }
  const Spot& s = spots[static_cast<size_t>(side)];
  Vector3 local = s.pivot + Vector3::right() * (s.offset.x * static_cast<float>(index)) +
                  Vector3::forward() * (s.offset.z * static_cast<float>(level));
  return transform().TransformPoint(local);
}

// A row has no end, so callers must cap the count themselves.
int ClassicPlayground::GetSpotCount(int side) const {
  return side >= 0 && side < static_cast<int>(spots.size()) ? std::numeric_limits<int>::max() : 0;
}

}  // namespace dd
