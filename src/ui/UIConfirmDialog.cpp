/*
 * Turns a press on either button into one call of the stored callback. Start wires the buttons to
 * Answer once, while each Show replaces the callback and the texts before opening, so one dialog
 * serves many questions in turn. Answer leaves the dialog open.
 */
#include "ui/UIConfirmDialog.h"

#include "audio_text/Localizator.h"
#include "platform/canvas/Text.h"
#include "ui/UICanvasController.h"
#include "ui/UICustomButton.h"

namespace dd {

void UIConfirmDialog::Start() {
  // The handlers capture a Ref and look it up at each click, so one that outlives the dialog does
  // nothing.
  Ref<UIConfirmDialog> self(this);
  if (UICustomButton* b = confirmButton.get())
    b->onClick().Subscribe([self] {
      if (auto* d = self.get()) d->Answer(true);
    });
  if (UICustomButton* b = cancelButton.get())
    b->onClick().Subscribe([self] {
      if (auto* d = self.get()) d->Answer(false);
    });
}

void UIConfirmDialog::Show(UICanvasController* controller, const std::string& title, const std::string& message,
                           std::function<void(bool)> callback) {
  // A question still waiting when the next one is shown loses its callback without an answer.
  callback_ = std::move(callback);
  header.SetText(title);
  if (Text* t = content.get()) t->SetText(message);
  if (UICustomButton* b = confirmButton.get()) b->SetParams(Localizator::GetTextByTag(engine(), "Yes"));
  if (UICustomButton* b = cancelButton.get()) b->SetParams(Localizator::GetTextByTag(engine(), "No"));
  if (controller)
    UIModalDialog::Show(*controller);
  else
    UIModalDialog::Show();
}

void UIConfirmDialog::Answer(bool yes) {
  // Copied: the owner typically opens the next question from inside its answer.
  auto cb = callback_;
  if (cb) cb(yes);
}

}  // namespace dd
