#include "ui/UIBackKey.h"

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace dd {

bool UIBackKey::Track(Engine& engine, bool eligible) {
  const Input* input = engine.services().Get<Input>();
  if (!eligible || !input) {
    isFocused_ = false;
    return false;
  }
  if (input->backKeyDown()) isFocused_ = true;
  if (input->backKeyUp() && isFocused_) {
    isFocused_ = false;
    return true;
  }
  return false;
}

}  // namespace dd
