/*
 * Reads the position from the transform on each call and tags the object on waking.
 */
#include "table/Obstacle.h"

#include "platform/engine/GameObject.h"

namespace dd {

Vector3 Obstacle::position() const { return transform().position(); }

void Obstacle::Awake() {
  if (gameObject().CompareTag("Untagged")) gameObject().SetTag(TAG);
}

}  // namespace dd
