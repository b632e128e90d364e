/*
 * Serves spots from stored lists and ties the layout's elements to its lifetime: Init switches
 * their group on and hands the elements to the caller, Release switches it off. A layout without a
 * group yields no elements and is still valid.
 */
#include "table/CustomPlayground.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "table/PlaygroundElement.h"

namespace dd {

std::vector<PlaygroundElement*> CustomPlayground::Init() {
  GameObject* group = obstacles.get();
  if (!group) return {};
  group->SetActive(true);
  return group->GetComponentsInChildren<PlaygroundElement>();
}

void CustomPlayground::Release() {
  if (GameObject* group = obstacles.get()) group->SetActive(false);
}

Vector3 CustomPlayground::GetSpot(int side, int index, int) const {
  // GetSpotCount gives 0 for an unknown side, so this one test also guards the `sides` lookup
  // below.
  if (index < 0 || index >= GetSpotCount(side)) {
    engine().log().Warning("CustomPlayground " + gameObject().name() + ": no spot " + std::to_string(index) +
                           " for side " + std::to_string(side) + " (it has " +
                           std::to_string(GetSpotCount(side)) + ")");
    return Vector3::zero();
  }
  return transform().TransformPoint(sides[static_cast<size_t>(side)].spots[static_cast<size_t>(index)]);
}

int CustomPlayground::GetSpotCount(int side) const {
  if (side < 0 || side >= static_cast<int>(sides.size())) return 0;
  return static_cast<int>(sides[static_cast<size_t>(side)].spots.size());
}

}  // namespace dd
