#pragma once
#include <string>

#include "platform/services/ConsentGate.h"
#include "ui/UIQuestionOverlay.h"

namespace dd {

// "Link <name>?": the local account providers' question. Allow answers it; Cancel and
// the back key cancel it.
class UIConsentOverlay : public UIQuestionOverlay, public ConsentPresenter {
 public:
  // Becomes the gate's presenter, until it is destroyed.
  void Attach(ConsentGate& gate);
  void PresentConsent(const std::string& service, const std::string& accountName) override;
  void DismissConsent() override { Dismiss(); }

 protected:
  void OnConfirm() override { Press(ConsentAnswer::Allow); }
  void OnCancel() override { Press(ConsentAnswer::Cancel); }
  void OnDestroy() override;

 private:
  void Press(ConsentAnswer answer);

  ConsentGate* gate_ = nullptr;
};

}  // namespace dd
