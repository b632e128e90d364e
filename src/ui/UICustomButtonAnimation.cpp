#include "ui/UICustomButtonAnimation.h"

#include "ui/UICustomButton.h"

namespace dd {

void UICustomButtonAnimation::Start() {
  UICustomButton* b = button.get();
  if (!b) return;
  Ref<UICustomButtonAnimation> self(this);
  down_ = b->onButtonDown.Subscribe([self](UICustomButton&) {
    if (auto* a = self.get()) a->OnPress();
  });
  up_ = b->onButtonUp.Subscribe([self](UICustomButton&) {
    if (auto* a = self.get()) a->OnRelease();
  });
  wired_ = b;
}

void UICustomButtonAnimation::OnDestroy() {
  // The button may outlive its feedback (a swapped animation); leave it no dead handlers.
  if (UICustomButton* b = wired_.get()) {
    b->onButtonDown.Unsubscribe(down_);
    b->onButtonUp.Unsubscribe(up_);
  }
}

}  // namespace dd
