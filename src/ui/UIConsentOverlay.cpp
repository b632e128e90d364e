#include "ui/UIConsentOverlay.h"

#include "audio_text/Localizator.h"
#include "platform/engine/Engine.h"
#include "platform/math/Strings.h"

namespace dd {

void UIConsentOverlay::Attach(ConsentGate& gate) {
  gate_ = &gate;
  gate.SetPresenter(this);
}

void UIConsentOverlay::OnDestroy() {
  // The gate outlives the scene: an open question must not wait on an overlay that is gone.
  if (gate_) gate_->SetPresenter(nullptr);
}

void UIConsentOverlay::PresentConsent(const std::string& service, const std::string& accountName) {
  Ask(service, Strings::Format(Localizator::GetTextByTag(engine(), "LinkAccount"), {accountName}), "Allow");
}

void UIConsentOverlay::Press(ConsentAnswer answer) {
  if (gate_) gate_->Answer(answer);
}

}  // namespace dd
