/*
 * Swaps the button's icon for the sprite at the given index.
 */
#include "ui/UIMultiIconButton.h"

#include "platform/canvas/Image.h"
#include "platform/engine/Engine.h"

namespace dd {

void UIMultiIconButton::SetParams(int value) {
  if (value < 0 || size_t(value) >= sprites.size()) {
    if (!warned_)
      engine().log().Warning("UIMultiIconButton: no picture " + std::to_string(value) + " of " +
                             std::to_string(sprites.size()) + ", icon kept");
    // Set on the first bad index and not cleared again, so later ones stay silent.
    warned_ = true;
    return;
  }
  if (Image* i = icon.get()) i->sprite = sprites[size_t(value)];
}

}  // namespace dd
