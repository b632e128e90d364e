/*
 * Fills a one-button message screen and runs the given callback on a click; Start subscribes the
 * handler, which reads the callback only when the click comes.
 */
#include "ui/UIMessageDialog.h"

#include "audio_text/Localizator.h"
#include "ui/UICustomButton.h"

namespace dd {

void UIMessageDialog::Start() {
  Ref<UIMessageDialog> self(this);
  if (UICustomButton* b = button.get())
    b->onClick().Subscribe([self] {
      if (auto* s = self.get()) {
        // Call a copy, since the callback may call Show and replace callback_ while it runs.
        auto cb = s->callback_;
        if (cb) cb();
      }
    });
}

void UIMessageDialog::Show(const std::string& title, const std::string& message, std::function<void()> callback) {
  callback_ = std::move(callback);
  header.SetText(title);
  content.SetText(message);
  if (UICustomButton* b = button.get()) b->SetParams(Localizator::GetTextByTag(engine(), "Okay"));
  UICanvasController::Show();
}

}  // namespace dd
