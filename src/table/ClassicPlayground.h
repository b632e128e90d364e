#pragma once
#include <vector>

#include "platform/math/Vector3.h"
#include "table/PlaygroundScheme.h"

namespace dd {

// The classic layout: each side's checkers in a row on a regular grid; every round a
// side has won moves its starting row one row further along the layout's z axis.
class ClassicPlayground : public PlaygroundScheme {
 public:
  struct Spot {
    Vector3 pivot;   // layout-local position of the first checker of the first row
    Vector3 offset;  // x: spacing within a row (local x), z: spacing between rows (local z)
    int cols = 0;    // designer's grid size; does not limit index or level
    int rows = 0;
  };

  std::vector<Spot> spots;  // indexed by side

  Vector3 GetSpot(int side, int index, int level = 0) const override;
  int GetSpotCount(int side) const override;
};

}  // namespace dd
