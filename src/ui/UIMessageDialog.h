/*
 * Declares a message screen whose button runs the callback stored by the last Show.
 */
#pragma once
#include <functional>
#include <string>

#include "ui/UICanvasController.h"
#include "ui/UIDynamicLabel.h"

namespace dd {

class UICustomButton;

// A message with one button, as a screen.
class UIMessageDialog : public UICanvasController {
 public:
  Ref<UICustomButton> button;
  UIDynamicLabel header;
  UIDynamicLabel content;

  void Show(const std::string& title, const std::string& message, std::function<void()> callback);
  using UICanvasController::Show;

 protected:
  void Start() override;

 private:
  // Replaced by each Show that passes texts; when empty, a click calls nothing.
  std::function<void()> callback_;
};

}  // namespace dd
