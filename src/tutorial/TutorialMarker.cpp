/*
 * Places, shows, hides and spins a marker.
 */
#include "tutorial/TutorialMarker.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace dd {

void TutorialMarker::Show(Vector3 point) {
  // Moved before it is activated, so it does not appear at its old place.
  transform().SetPosition(point);
  gameObject().SetActive(true);
}

void TutorialMarker::Hide() { gameObject().SetActive(false); }

void TutorialMarker::Update() {
  if (!view.transform) return;
  const float dt = engine().time().deltaTime;
  // At 90 degrees per second a frame of 0.02 s adds 1.8 degrees.
  view.transform->SetLocalRotation(view.transform->localRotation() *
                                   Quaternion::Euler(view.rotate.x * dt, view.rotate.y * dt, view.rotate.z * dt));
}

}  // namespace dd
