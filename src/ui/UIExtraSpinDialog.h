#pragma once
#include <functional>
#include <string>

#include "ui/UICanvasController.h"
#include "ui/UIDynamicLabel.h"

namespace dd {

class Text;
class UICustomButton;

// The question before an extra spin: watch a video for it, or not. It does not hide
// itself; whoever asked shows what comes next.
class UIExtraSpinDialog : public UICanvasController {
 public:
  Ref<UICustomButton> backButton;
  Ref<UICustomButton> okayButton;
  UIDynamicLabel header;
  Ref<Text> content;

  void Show(const std::string& title, const std::string& message, std::function<void(bool)> callback);
  using UICanvasController::Show;
  void UpdateLocalization() override;

  bool handleEscapeButton() const override { return !animating(); }
  void OnBackClicked() override { Answer(false); }

 protected:
  void Start() override;

 private:
  void Answer(bool yes);
  std::function<void(bool)> callback_;
};

}  // namespace dd
