#pragma once
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"
#include "table/PlaygroundScheme.h"

namespace dd {

class GameObject;

// A hand-made layout: a fixed spot per checker and side, and optionally a group of
// table elements (obstacles, mines) that is switched on while the layout is active.
class CustomPlayground : public PlaygroundScheme {
 public:
  struct Side {
    std::vector<Vector3> spots;  // layout-local, one per checker
  };

  std::vector<Side> sides;   // indexed by side
  Ref<GameObject> obstacles;  // parent of the layout's elements, or none

  std::vector<PlaygroundElement*> Init() override;
  void Release() override;
  // `level` is ignored. An index past the side's spots is refused with a log line and
  // gives the zero vector.
  Vector3 GetSpot(int side, int index, int level = 0) const override;
  int GetSpotCount(int side) const override;
};

}  // namespace dd
