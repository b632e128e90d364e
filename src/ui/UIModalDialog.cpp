/*
 * Runs a dialog's show and close sequences, and takes its visibility from a canvas or, without
 * one, from the base controller.
 */
#include "ui/UIModalDialog.h"

#include "platform/canvas/Canvas.h"
#include "platform/engine/GameObject.h"
#include "ui/UIAnimation.h"
#include "ui/UICanvasController.h"

namespace dd {

void UIModalDialog::Awake() {
  // A canvas set beforehand is kept; otherwise the one on this object is used, if any.
  if (!canvas) canvas = gameObject().GetComponent<Canvas>();
  backKey_.Attach(*this, *this);
}

bool UIModalDialog::show() const {
  if (Canvas* c = canvas.get()) return c->enabled();
  return UIController::show();
}

void UIModalDialog::SetShow(bool value) {
  if (Canvas* c = canvas.get())
    c->SetEnabled(value);
  else
    UIController::SetShow(value);
}

void UIModalDialog::Show() {
  ViewWillAppear();
  Appear();
  ViewDidAppear();
}

void UIModalDialog::Close() {
  ViewWillDisappear();
  Disappear();
  ViewDidDisappear();
}

void UIModalDialog::Show(UICanvasController& controller) {
  // Set before the sequence, so the appear hooks already find this dialog registered on the
  // controller.
  controller.modalController = this;
  Show();
}

bool UIModalDialog::animating() const {
  UIAnimation* in = appearAnimation.get();
  UIAnimation* out = disappearAnimation.get();
  return (in && in->isPlaying()) || (out && out->isPlaying());
}

void UIModalDialog::Update() {
  if (backKey_.Track(engine(), *this)) OnBackClicked();
}

}  // namespace dd
