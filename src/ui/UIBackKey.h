#pragma once
#include "platform/engine/Ref.h"

namespace dd {

class Canvas;
class Engine;
class UIController;

// What the back key needs to know of a screen or dialog that answers it.
class UIBackKeyOwner {
 public:
  virtual ~UIBackKeyOwner() = default;
  // Shown, handling the key, and no dialog of its own open over it.
  virtual bool backKeyEligible() const = 0;
  // A shown dialog: whatever is drawn below it ignores the key, owner or not.
  virtual bool blocksBackKeyBelow() const = 0;
  // Where it is drawn. Without one, a blocking dialog counts as above everything and
  // a screen as below everything.
  virtual Canvas* backKeyCanvas() const = 0;
};

// The back key's focus rule shared by screens and dialogs: a press counts only when
// both its down and its up edge arrive while the owner is eligible, so a press begun
// on another screen never lands on the one it uncovered. Each press goes to one owner
// only: the top-most that may take it when the press completes (see UIBackKeyRouter),
// so an answer that closes a dialog cannot hand the same press to the screen below.
class UIBackKey {
 public:
  // Makes the owner known to its engine's router; call once, when it wakes.
  void Attach(UIController& component, UIBackKeyOwner& owner);
  // Call once per frame. True on the frame the press completes, for its one receiver.
  bool Track(Engine& engine, const UIBackKeyOwner& owner);
  bool isFocused() const { return isFocused_; }

 private:
  bool isFocused_ = false;
};

}  // namespace dd
