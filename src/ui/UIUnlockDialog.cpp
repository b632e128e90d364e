/*
 * Asks a yes or no question and passes the answer to the callback given to Show. Both buttons are
 * subscribed once, in Start, and meet in Answer, so a new Show only has to replace the callback
 * and the texts.
 */
#include "ui/UIUnlockDialog.h"

#include "audio_text/Localizator.h"
#include "platform/canvas/Text.h"
#include "ui/UICanvasController.h"
#include "ui/UICustomButton.h"

namespace dd {

void UIUnlockDialog::Start() {
  Ref<UIUnlockDialog> self(this);
  if (UICustomButton* b = confirmButton.get())
    b->onClick().Subscribe([self] {
      if (auto* d = self.get()) d->Answer(true);
    });
  if (UICustomButton* b = backButton.get())
    b->onClick().Subscribe([self] {
      if (auto* d = self.get()) d->Answer(false);
    });
}

void UIUnlockDialog::Show(UICanvasController& controller, const std::string& message, const std::string& button,
                          std::function<void(bool)> callback) {
  callback_ = std::move(callback);
  header.SetText(Localizator::GetTextByTag(engine(), "Message"));
  if (Text* t = text.get()) t->SetText(message);
  if (UICustomButton* b = confirmButton.get()) b->SetParams(button);
  if (UICustomButton* b = backButton.get()) b->SetParams(Localizator::GetTextByTag(engine(), "Cancel"));
  UIModalDialog::Show(controller);
}

// Neither closes the dialog nor clears the callback: the owner closes it, and an empty callback
// makes the answer a no-op.
void UIUnlockDialog::Answer(bool value) {
  // Copied: the owner may close the dialog and open something else from its answer.
  auto cb = callback_;
  if (cb) cb(value);
}

}  // namespace dd
