/*
 * Asks a yes/no question as a screen. Show stores the callback and fills the texts before the base
 * opens the screen; both buttons then end in Answer, which passes the choice on and closes
 * nothing.
 */
#include "ui/UIConfirmScreen.h"

#include "audio_text/Localizator.h"
#include "platform/canvas/Text.h"
#include "ui/UICustomButton.h"

namespace dd {

void UIConfirmScreen::Start() {
  Ref<UIConfirmScreen> self(this);
  if (UICustomButton* b = confirmButton.get())
    b->onClick().Subscribe([self] {
      if (auto* s = self.get()) s->Answer(true);
    });
  if (UICustomButton* b = cancelButton.get())
    b->onClick().Subscribe([self] {
      if (auto* s = self.get()) s->Answer(false);
    });
}

void UIConfirmScreen::Show(const std::string& title, const std::string& message, std::function<void(bool)> callback) {
  callback_ = std::move(callback);
  header.SetText(title);
  if (Text* t = content.get()) t->SetText(message);
  if (UICustomButton* b = confirmButton.get()) b->SetParams(Localizator::GetTextByTag(engine(), "Yes"));
  if (UICustomButton* b = cancelButton.get()) b->SetParams(Localizator::GetTextByTag(engine(), "No"));
  UICanvasController::Show();
}

void UIConfirmScreen::Answer(bool yes) {
  // The copy keeps the running function alive if the callback calls Show again and so overwrites
  // callback_.
  auto cb = callback_;
  if (cb) cb(yes);
}

}  // namespace dd
