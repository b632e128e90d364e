/*
 * Fills a question's texts and buttons in Ask before showing it, and passes each press to the
 * subclass's OnConfirm or OnCancel. Neither press closes the overlay by itself; the subclass does
 * that through Dismiss.
 */
#include "ui/UIQuestionOverlay.h"

#include "audio_text/Localizator.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "ui/UITextButton.h"

namespace dd {

void UIQuestionOverlay::Start() {
  Ref<UIQuestionOverlay> self(this);
  if (UITextButton* b = confirmButton.get())
    b->onClick().Subscribe([self] {
      if (auto* o = self.get()) o->OnConfirm();
    });
  if (UITextButton* b = cancelButton.get())
    b->onClick().Subscribe([self] {
      if (auto* o = self.get()) o->OnCancel();
    });
}

void UIQuestionOverlay::Ask(const std::string& title, const std::string& text, const char* confirmTag) {
  Engine& e = engine();
  header.SetText(title);
  if (Text* t = content.get()) t->SetText(text);
  if (UITextButton* b = confirmButton.get()) b->SetParams(Localizator::GetTextByTag(e, confirmTag));
  if (UITextButton* b = cancelButton.get()) b->SetParams(Localizator::GetTextByTag(e, "Cancel"));
  Show();
}

void UIQuestionOverlay::Dismiss() {
  // Dismissing while no question is shown does nothing, so callers need not check first.
  if (show()) Close();
}

}  // namespace dd
