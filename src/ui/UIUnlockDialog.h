#pragma once
#include <functional>
#include <string>

#include "ui/UIDynamicLabel.h"
#include "ui/UIModalDialog.h"

namespace dd {

class Text;
class UICanvasController;
class UICustomButton;

// Says why something is still locked, over the screen it was pressed on. Confirm
// answers true, its back button and the back key false; closing is the owner's business.
class UIUnlockDialog : public UIModalDialog {
 public:
  Ref<UICustomButton> backButton;
  Ref<UICustomButton> confirmButton;
  UIDynamicLabel header;
  Ref<Text> text;

  // `button` labels the confirm button.
  void Show(UICanvasController& controller, const std::string& message, const std::string& button,
            std::function<void(bool)> callback);
  using UIModalDialog::Show;

  bool handleEscapeButton() const override { return !animating(); }
  void OnBackClicked() override { Answer(false); }

 protected:
  void Start() override;

 private:
  void Answer(bool value);
  std::function<void(bool)> callback_;
};

}  // namespace dd
