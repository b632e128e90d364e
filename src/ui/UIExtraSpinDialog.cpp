/*
 * Asks a yes or no question and hands the answer to the callback given to Show. Both buttons and
 * the back key end in Answer, which uses the callback up, so one Show yields at most one answer.
 */
#include "ui/UIExtraSpinDialog.h"

#include "audio_text/Localizator.h"
#include "platform/canvas/Text.h"
#include "ui/UICustomButton.h"

namespace dd {

void UIExtraSpinDialog::Start() {
  Ref<UIExtraSpinDialog> self(this);
  auto wire = [&self](UICustomButton* button, bool yes) {
    if (button)
      button->onClick().Subscribe([self, yes] {
        if (UIExtraSpinDialog* s = self.get()) s->Answer(yes);
      });
  };
  wire(okayButton.get(), true);
  wire(backButton.get(), false);
  UpdateLocalization();
}

void UIExtraSpinDialog::Show(const std::string& title, const std::string& message, std::function<void(bool)> callback) {
  // Replaces a callback still waiting for its answer; the old one is dropped without being called.
  callback_ = std::move(callback);
  header.SetText(title);
  if (Text* t = content.get()) t->SetText(message);
  UpdateLocalization();
  UICanvasController::Show();
}

void UIExtraSpinDialog::UpdateLocalization() {
  if (UICustomButton* b = okayButton.get()) b->SetParams(Localizator::GetTextByTag(engine(), "Yes"));
  if (UICustomButton* b = backButton.get()) b->SetParams(Localizator::GetTextByTag(engine(), "No"));
}

void UIExtraSpinDialog::Answer(bool yes) {
  // A second answer (a double press before the caller moved on) is not a second yes.
  auto callback = std::move(callback_);
  // A moved-from std::function has no specified content, so it is emptied explicitly.
  callback_ = nullptr;
  if (callback) callback(yes);
}

}  // namespace dd
