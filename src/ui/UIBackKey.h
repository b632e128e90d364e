#pragma once

namespace dd {

class Engine;

// The back key's focus rule shared by screens and dialogs: a press counts only when
// both its down and its up edge arrive while the owner is eligible, so a press begun
// on another screen never lands on the one it uncovered.
class UIBackKey {
 public:
  // Call once per frame. True on the frame the press completes.
  bool Track(Engine& engine, bool eligible);
  bool isFocused() const { return isFocused_; }

 private:
  bool isFocused_ = false;
};

}  // namespace dd
