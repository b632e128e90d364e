/*
 * Ties a screen's visibility to its canvas and its place on screen to the navigation stack. Awake
 * finds the canvas and attaches the back key; Update polls that key and passes an accepted press
 * to OnBackClicked. Show and Close push and pop the screen first, then raise their events.
 */
#include "ui/UICanvasController.h"

#include "platform/canvas/Canvas.h"
#include "platform/engine/GameObject.h"
#include "ui/UIAnimation.h"
#include "ui/UINavigationController.h"

namespace dd {

void UICanvasController::Awake() {
  if (!canvas) canvas = gameObject().GetComponent<Canvas>();
  backKey_.Attach(*this, *this);
}

bool UICanvasController::show() const {
  if (Canvas* c = canvas.get()) return c->enabled();
  return UIController::show();
}

void UICanvasController::SetShow(bool value) {
  // Without a canvas the base class keeps the visibility, and show() falls back the same way.
  if (Canvas* c = canvas.get())
    c->SetEnabled(value);
  else
    UIController::SetShow(value);
}

void UICanvasController::Show() {
  if (auto* nav = dynamic_cast<UINavigationController*>(rootControler.get())) nav->Push(*this);
  onShowed.Invoke(*this);
}

void UICanvasController::Close() {
  if (auto* nav = dynamic_cast<UINavigationController*>(rootControler.get())) nav->Pop(*this);
  onClosed.Invoke(*this);
}

bool UICanvasController::hasOpenModal() const {
  UIController* modal = modalController.get();
  return modal && modal->show();
}

bool UICanvasController::animating() const {
  UIAnimation* in = appearAnimation.get();
  UIAnimation* out = disappearAnimation.get();
  return (in && in->isPlaying()) || (out && out->isPlaying());
}

void UICanvasController::Update() {
  if (backKey_.Track(engine(), *this)) OnBackClicked();
}

}  // namespace dd
