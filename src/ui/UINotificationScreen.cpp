#include "ui/UINotificationScreen.h"

#include "platform/canvas/Canvas.h"
#include "platform/engine/Engine.h"
#include "ui/UIAnimation.h"

namespace dd {

void UINotificationScreen::Init() {
  timer_ = 0.0f;
  label.SetVisible(false);
  if (Canvas* c = canvas.get()) c->SetEnabled(true);
}

void UINotificationScreen::Show(const std::string& text, float seconds) {
  label.SetVisible(true);
  label.SetText(text);
  if (UIAnimation* a = showAnimation.get()) a->Play();
  // A banner always goes again: a non-positive time leaves it up for one frame.
  timer_ = seconds > 0.0f ? seconds : 1e-6f;
}

void UINotificationScreen::Update() {
  if (timer_ <= 0.0f) return;
  timer_ -= engine().time().deltaTime;
  if (timer_ <= 0.0f) label.SetVisible(false);
}

}  // namespace dd
