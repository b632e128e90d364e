/*
 * Holds one question at a time: the texts and the callback come in together through Show, and the
 * buttons and the back key share one way out.
 */
#pragma once
#include <functional>
#include <string>

#include "ui/UICanvasController.h"
#include "ui/UIDynamicLabel.h"

namespace dd {

class Text;
class UICustomButton;

// The yes/no question as a full screen on the screen stack.
class UIConfirmScreen : public UICanvasController {
 public:
  Ref<UICustomButton> confirmButton;
  Ref<UICustomButton> cancelButton;
  UIDynamicLabel header;
  Ref<Text> content;

  void Show(const std::string& title, const std::string& message, std::function<void(bool)> callback);
  using UICanvasController::Show;

  bool handleEscapeButton() const override { return !animating(); }
  // Back counts as a no, so the callback hears an answer here too.
  void OnBackClicked() override { Answer(false); }

 protected:
  void Start() override;

 private:
  void Answer(bool yes);
  std::function<void(bool)> callback_;
};

}  // namespace dd
