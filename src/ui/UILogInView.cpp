/*
 * Wires both account buttons through one helper at start, so that listeners need a single event
 * and tell the buttons apart by its number, and then sets the localized message.
 */
#include "ui/UILogInView.h"

#include "audio_text/Localizator.h"
#include "platform/canvas/Text.h"
#include "ui/UITextButton.h"

namespace dd {

void UILogInView::Start() {
  Ref<UILogInView> self(this);
  auto offer = [self](const Ref<UITextButton>& button, int kind) {
    if (UITextButton* b = button.get())
      b->onClick().Subscribe([self, kind] {
        if (UILogInView* v = self.get()) v->onLogIn.Invoke(kind);
      });
  };
  offer(facebookButton, 0);
  offer(googleButton, 1);
  UpdateLocalization();
}

void UILogInView::UpdateLocalization() {
  if (Text* t = message.get()) t->SetText(Localizator::GetTextByTag(engine(), "LinkDialog"));
}

}  // namespace dd
