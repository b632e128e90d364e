/*
 * Turns the camera rig by the rotation rate times the frame time while playing.
 */
#include "table/MenuAnimation.h"

#include "platform/engine/Engine.h"
#include "table/DynamicCamera.h"

namespace dd {

void MenuAnimation::Update() {
  if (!isPlaying || !dynamicCamera) return;
  dynamicCamera->Rotate(rotation * engine().time().deltaTime);
}

}  // namespace dd
