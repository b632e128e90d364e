#pragma once
#include <string>

#include "ui/UIDynamicLabel.h"
#include "ui/UIModalDialog.h"

namespace dd {

class Text;
class UITextButton;

// A question over every screen: a title, a text, a button to go on and Cancel. The back
// key is Cancel and never reaches what is below. What the answers mean is the
// subclass's business.
class UIQuestionOverlay : public UIModalDialog {
 public:
  static constexpr int kSortingOrder = 150;

  UIDynamicLabel header;
  Ref<Text> content;
  Ref<UITextButton> confirmButton;
  Ref<UITextButton> cancelButton;

  bool handleEscapeButton() const override { return true; }
  void OnBackClicked() override { OnCancel(); }

 protected:
  void Start() override;
  // Shows the question; the go-on button reads the text of `confirmTag`.
  void Ask(const std::string& title, const std::string& text, const char* confirmTag);
  void Dismiss();
  virtual void OnConfirm() = 0;
  virtual void OnCancel() = 0;
};

}  // namespace dd
