#pragma once
#include <functional>
#include <string>

#include "ui/UIDynamicLabel.h"
#include "ui/UIModalDialog.h"

namespace dd {

class Text;
class UICustomButton;

// A yes/no question over a screen. The answer goes to the callback; closing is the
// owner's business. The back key answers no.
class UIConfirmDialog : public UIModalDialog {
 public:
  Ref<UICustomButton> confirmButton;
  Ref<UICustomButton> cancelButton;
  UIDynamicLabel header;
  Ref<Text> content;

  // `controller` may be none: the dialog then opens over nothing in particular.
  void Show(UICanvasController* controller, const std::string& title, const std::string& message,
            std::function<void(bool)> callback);
  using UIModalDialog::Show;

  bool handleEscapeButton() const override { return !animating(); }
  void OnBackClicked() override { Answer(false); }

 protected:
  void Start() override;

 private:
  void Answer(bool yes);
  std::function<void(bool)> callback_;
};

}  // namespace dd
