/*
 * Removes an effect once its accumulated physics time exceeds the delay.
 */
#include "table/AutoRemoveEffect.h"

#include "platform/engine/Engine.h"

namespace dd {

void AutoRemoveEffect::FixedUpdate() {
  timer_ += engine().time().fixedDeltaTime;
  if (timer_ > delay) Remove();
}

}  // namespace dd
