/*
 * Switches visibility through the virtual show and SetShow, so Appear and Disappear also work for
 * subclasses that hide something other than their object. Each of the two first stops the other's
 * running animation.
 */
#include "ui/UIController.h"

#include "platform/engine/GameObject.h"
#include "ui/UIAnimation.h"

namespace dd {

bool UIController::show() const { return gameObject().activeSelf(); }

void UIController::SetShow(bool value) { gameObject().SetActive(value); }

void UIController::ViewWillAppear() { onAppear.Invoke(*this); }

void UIController::ViewWillDisappear() { onDisappear.Invoke(*this); }

void UIController::Appear() {
  // A disappear still running would hide us at its end.
  if (auto* out = disappearAnimation.get(); out && out->isPlaying()) out->Stop();
  if (auto* in = appearAnimation.get()) in->Play();
  SetShow(true);
}

void UIController::Disappear() {
  if (auto* in = appearAnimation.get(); in && in->isPlaying()) in->Stop();
  auto* out = disappearAnimation.get();
  if (!out) {
    SetShow(false);
    return;
  }
  Ref<UIController> self(this);
  // The object stays active until the animation ends; the Ref covers a controller destroyed before
  // then.
  out->Play([self] {
    if (auto* c = self.get()) c->SetShow(false);
  });
}

}  // namespace dd
