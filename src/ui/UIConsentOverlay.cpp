#include "ui/UIConsentOverlay.h"

#include "audio_text/Localizator.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/math/Strings.h"
#include "ui/UITextButton.h"

namespace dd {

void UIConsentOverlay::Start() {
  Ref<UIConsentOverlay> self(this);
  if (UITextButton* b = allowButton.get())
    b->onClick().Subscribe([self] {
      if (auto* o = self.get()) o->Press(ConsentAnswer::Allow);
    });
  if (UITextButton* b = cancelButton.get())
    b->onClick().Subscribe([self] {
      if (auto* o = self.get()) o->Press(ConsentAnswer::Cancel);
    });
}

void UIConsentOverlay::Attach(ConsentGate& gate) {
  gate_ = &gate;
  gate.SetPresenter(this);
}

void UIConsentOverlay::OnDestroy() {
  // The gate outlives the scene: an open question must not wait on an overlay that is gone.
  if (gate_) gate_->SetPresenter(nullptr);
}

void UIConsentOverlay::PresentConsent(const std::string& service, const std::string& accountName) {
  Engine& e = engine();
  header.SetText(service);
  if (Text* t = content.get()) t->SetText(Strings::Format(Localizator::GetTextByTag(e, "LinkAccount"), {accountName}));
  if (UITextButton* b = allowButton.get()) b->SetParams(Localizator::GetTextByTag(e, "Allow"));
  if (UITextButton* b = cancelButton.get()) b->SetParams(Localizator::GetTextByTag(e, "Cancel"));
  Show();
}

void UIConsentOverlay::DismissConsent() {
  if (show()) Close();
}

void UIConsentOverlay::OnBackClicked() { Press(ConsentAnswer::Cancel); }

void UIConsentOverlay::Press(ConsentAnswer answer) {
  if (gate_) gate_->Answer(answer);
}

}  // namespace dd
