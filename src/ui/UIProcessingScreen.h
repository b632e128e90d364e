#pragma once
#include <string>

#include "ui/UICanvasController.h"
#include "ui/UIDynamicLabel.h"

namespace dd {

class RectTransform;

// A blocking "working" screen with a text and a turning spinner.
class UIProcessingScreen : public UICanvasController {
 public:
  UIDynamicLabel label;
  // Turns while the screen is shown; none: nothing turns.
  Ref<RectTransform> spinner;
  // Degrees per second, clockwise. It runs on real time: the work it stands for goes
  // on while the game is paused.
  float spinSpeed = 300.0f;

  void Show(const std::string& text);
  using UICanvasController::Show;

 protected:
  void Update() override;
};

}  // namespace dd
