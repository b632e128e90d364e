#include "table/InteractiveElement.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "table/ElementsController.h"

namespace dd {

Vector3 InteractiveElement::pivot() const { return transform().position(); }

void InteractiveElement::RegisterElement() {
  ElementsController* router = ElementsController::Find(engine());
  if (!router) {
    engine().log().Warning("Elements controller not found");
    return;
  }
  // Moving to another router (a new scene's) leaves the old one first.
  if (router_ && router_.get() != router) UnregisterElement();
  router_.Reset(router);
  router->AddElement(*this);
}

void InteractiveElement::UnregisterElement() {
  // Unregister from the router joined, not whatever router is found now.
  if (ElementsController* router = router_.get()) {
    router_.Reset();
    router->RemoveElement(*this);
    return;
  }
  if (ElementsController* router = ElementsController::Find(engine()))
    router->RemoveElement(*this);
  else
    engine().log().Warning("Elements controller not found");
}

void InteractiveElement::OnDestroy() {
  if (ElementsController* router = router_.get()) {
    router_.Reset();
    router->RemoveElement(*this);
  }
}

}  // namespace dd
