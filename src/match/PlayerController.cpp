/*
 * Copies a side controller from its template and hands a side over to it.
 */
#include "match/PlayerController.h"

#include "match/Player.h"
#include "platform/engine/Engine.h"

namespace dd {

PlayerController* PlayerController::Instantiate(Transform& parent) const {
  GameObject* copy = engine().InstantiateAsChild(gameObject().name(), parent);
  if (!copy) return nullptr;
  auto* controller = copy->GetComponent<PlayerController>();
  // A copy without a controller is destroyed again, so a failed call leaves no stray object under
  // the parent.
  if (!controller) {
    engine().log().Error("Template \"" + copy->name() + "\" has no side controller");
    engine().Destroy(*copy);
  }
  return controller;
}

void PlayerController::Init(std::shared_ptr<Player> side) {
  if (side) side->ClearCallbacks();
  player = std::move(side);
}

}  // namespace dd
