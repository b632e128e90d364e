/*
 * Shows and hides the button together with its pop animation; a repeated Show returns at once, so
 * it cannot restart the animation.
 */
#include "ui/UIBoosterButton.h"

#include "ui/UIAnimation.h"

namespace dd {

void UIBoosterButton::Show(bool animated) {
  if (show()) return;
  if (UIAnimation* a = showAnimation.get()) {
    if (!animated)
      a->Stop();
    else if (!a->isPlaying())
      a->Play();
  }
  SetShow(true);
}

void UIBoosterButton::Hide() {
  if (UIAnimation* a = showAnimation.get(); a && a->isPlaying()) a->Stop();
  SetShow(false);
}

}  // namespace dd
