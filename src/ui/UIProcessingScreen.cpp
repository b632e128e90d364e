#include "ui/UIProcessingScreen.h"

namespace dd {

void UIProcessingScreen::Show(const std::string& text) {
  label.SetText(text);
  UICanvasController::Show();
}

}  // namespace dd
