/*
 * Shows a text line, counts its time down in Update, then runs a callback and hides the line.
 */
#include "ui/UIMessageView.h"

#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"

namespace dd {

void UIMessageView::Show(const std::string& message, std::function<void()> callback) {
  Show(message, time, std::move(callback));
}

void UIMessageView::Show(const std::string& message, float seconds, std::function<void()> callback) {
  callback_ = std::move(callback);
  // At zero or less Update returns at once, so the line stays until Hide.
  timer_ = seconds;
  if (Text* t = text.get()) {
    t->SetText(message);
    t->SetEnabled(true);
  }
}

void UIMessageView::Hide() {
  if (Text* t = text.get()) t->SetEnabled(false);
  // Hiding early drops the callback without running it.
  callback_ = nullptr;
  timer_ = 0.0f;
}

bool UIMessageView::shown() const {
  Text* t = text.get();
  return t && t->enabled();
}

void UIMessageView::Update() {
  if (timer_ <= 0.0f) return;
  timer_ -= engine().time().deltaTime;
  if (timer_ > 0.0f) return;
  // Moved out before the call, so a Show made inside it can store a new callback.
  auto done = std::move(callback_);
  callback_ = nullptr;
  if (done) done();
  // The callback may have shown the next message; only hide when it did not.
  if (timer_ <= 0.0f)
    if (Text* t = text.get()) t->SetEnabled(false);
}

}  // namespace dd
