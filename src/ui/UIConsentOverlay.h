#pragma once
#include <string>

#include "platform/services/ConsentGate.h"
#include "ui/UIDynamicLabel.h"
#include "ui/UIModalDialog.h"

namespace dd {

class Text;
class UITextButton;

// "Link <name>?": the local account providers' question, over every screen. Allow
// and Cancel answer it; the back key is Cancel and never reaches what is below.
class UIConsentOverlay : public UIModalDialog, public ConsentPresenter {
 public:
  static constexpr int kSortingOrder = 150;

  UIDynamicLabel header;
  Ref<Text> content;
  Ref<UITextButton> allowButton;
  Ref<UITextButton> cancelButton;

  // Becomes the gate's presenter, until it is destroyed.
  void Attach(ConsentGate& gate);
  void PresentConsent(const std::string& service, const std::string& accountName) override;
  void DismissConsent() override;

  bool handleEscapeButton() const override { return true; }
  void OnBackClicked() override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void Press(ConsentAnswer answer);

  ConsentGate* gate_ = nullptr;
};

}  // namespace dd
