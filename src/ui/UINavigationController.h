#pragma once
#include <vector>

#include "platform/engine/Ref.h"
#include "ui/UIController.h"

namespace dd {

// The scene's screen stack: the top is the one visible screen. Pushing hides the top
// and shows the new screen; popping hides the top and shows the one below.
class UINavigationController : public UIController {
 public:
  // Pushing a screen that is already on the stack goes back to it: the screens above
  // are dropped (the top is hidden) instead of stacking a second entry, so a screen
  // shown again after its overlay (the game screen after the pause menu) does not pile
  // up and a later Close cannot uncover a stale screen.
  void Push(UIController& controller);
  void Pop();
  // Takes `controller` off the stack with everything above it (the top is hidden) and
  // shows what is below; nothing when it is not on the stack. What a screen's Close
  // uses, so a screen closed under an overlay never pops the overlay instead.
  void Pop(UIController& controller);
  // The top of the stack, or none.
  UIController* activeController() const;
  const std::vector<Ref<UIController>>& stack() const { return stack_; }

 private:
  static void Hide(UIController& c);
  static void Reveal(UIController& c);
  void DropDead();

  std::vector<Ref<UIController>> stack_;
};

}  // namespace dd
