#pragma once
#include <string>

#include "ui/UICanvasController.h"
#include "ui/UIDynamicLabel.h"

namespace dd {

// A blocking "working" screen with a text.
class UIProcessingScreen : public UICanvasController {
 public:
  UIDynamicLabel label;

  void Show(const std::string& text);
  using UICanvasController::Show;
};

}  // namespace dd
