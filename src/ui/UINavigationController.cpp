/*
 * Keeps a stack of screens whose last entry is the visible one. Push and both forms of Pop drop
 * dead Refs first, so the entries they look at are live. When the top changes, the old one is
 * hidden before the next is shown.
 */
#include "ui/UINavigationController.h"

#include <algorithm>

namespace dd {

void UINavigationController::Hide(UIController& c) {
  c.ViewWillDisappear();
  c.Disappear();
  c.ViewDidDisappear();
}

void UINavigationController::Reveal(UIController& c) {
  c.ViewWillAppear();
  c.Appear();
  c.ViewDidAppear();
}

void UINavigationController::DropDead() {
  std::erase_if(stack_, [](const Ref<UIController>& r) { return !r; });
}

void UINavigationController::Push(UIController& controller) {
  DropDead();
  auto it = std::find_if(stack_.begin(), stack_.end(), [&](const Ref<UIController>& r) { return r.get() == &controller; });
  if (it != stack_.end()) {
    UIController* top = activeController();
    if (top != &controller) {
      // The screens in between were hidden when they were covered, so only the top needs hiding.
      Hide(*top);
      stack_.erase(it + 1, stack_.end());
    }
    Reveal(controller);
    return;
  }
  if (UIController* top = activeController()) Hide(*top);
  // Revealed before it is stacked: during its appear hooks activeController does not return it
  // yet.
  Reveal(controller);
  stack_.emplace_back(&controller);
}

void UINavigationController::Pop() {
  DropDead();
  if (stack_.empty()) return;
  UIController* top = stack_.back().get();
  // Taken off before the hide hooks run, so activeController no longer returns it there.
  stack_.pop_back();
  Hide(*top);
  if (UIController* next = activeController()) Reveal(*next);
}

void UINavigationController::Pop(UIController& controller) {
  DropDead();
  auto it = std::find_if(stack_.begin(), stack_.end(), [&](const Ref<UIController>& r) { return r.get() == &controller; });
  if (it == stack_.end()) return;
  UIController* top = stack_.back().get();
  stack_.erase(it, stack_.end());
  Hide(*top);
  if (UIController* next = activeController()) Reveal(*next);
}

UIController* UINavigationController::activeController() const {
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
    if (UIController* c = it->get()) return c;
  return nullptr;
}

}  // namespace dd
