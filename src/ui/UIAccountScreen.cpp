/*
 * Switches the account screen between its login and logout views and passes the back press on to
 * its caller. Start connects the back button and sets the texts, so the button reference has to be
 * filled in by then. ShowLogIn or ShowLogOut chooses the view, while Show stores what the back
 * button will call.
 */
#include "ui/UIAccountScreen.h"

#include "audio_text/Localizator.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "ui/UICustomButton.h"
#include "ui/UILogInView.h"
#include "ui/UILogOutView.h"

namespace dd {

void UIAccountScreen::Start() {
  // The handler holds a Ref and checks it on each press instead of relying on a bare pointer to
  // the screen.
  Ref<UIAccountScreen> self(this);
  if (UICustomButton* b = backButton.get())
    b->onClick().Subscribe([self] {
      if (auto* s = self.get()) s->OnBackClicked();
    });
  UpdateLocalization();
}

void UIAccountScreen::Show(std::function<void()> callback) {
  callback_ = std::move(callback);
  UICanvasController::Show();
}

void UIAccountScreen::ShowLogIn() {
  if (UILogOutView* v = logOutView.get()) v->SetVisible(false);
  if (UILogInView* v = logInView.get()) {
    v->SetVisible(true);
    if (Text* m = v->message.get()) m->gameObject().SetActive(true);
  }
}

void UIAccountScreen::ShowLogOut(int kind, const std::string& name, SpritePtr picture) {
  if (UILogInView* v = logInView.get()) {
    v->SetVisible(false);
    // Why to link is no longer the question once linked.
    if (Text* m = v->message.get()) m->gameObject().SetActive(false);
  }
  if (UILogOutView* v = logOutView.get()) {
    v->SetLinked(kind, name, std::move(picture));
    v->SetVisible(true);
  }
}

void UIAccountScreen::OnBackClicked() {
  // Called through a copy, because the callback may call Show and replace callback_ while it runs.
  // The stored one is not cleared, so a further press calls it again.
  auto cb = callback_;
  if (cb) cb();
}

void UIAccountScreen::UpdateLocalization() {
  Engine& e = engine();
  header.SetText(Localizator::GetTextByTag(e, "Account"));
  if (UICustomButton* b = backButton.get()) b->SetParams(Localizator::GetTextByTag(e, "Back"));
  if (UILogInView* v = logInView.get()) v->UpdateLocalization();
  if (UILogOutView* v = logOutView.get()) v->UpdateLocalization();
}

}  // namespace dd
