#include "ui/UIProcessingScreen.h"

#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"

namespace dd {

void UIProcessingScreen::Show(const std::string& text) {
  label.SetText(text);
  UICanvasController::Show();
}

void UIProcessingScreen::Update() {
  UICanvasController::Update();
  RectTransform* turning = spinner.get();
  if (!turning || !show()) return;
  // Clockwise on screen is a negative turn about the axis out of the screen.
  turning->transform().Rotate({0.0f, 0.0f, -spinSpeed * engine().time().unscaledDeltaTime});
}

}  // namespace dd
