#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace dd {

class UIAnimation;

// Base of every screen and dialog: visibility plus the appear/disappear hooks and
// their optional animations. Showing again while a disappear animation runs stops it
// (so its end cannot hide the controller that just came back), and the reverse.
class UIController : public Component {
 public:
  Event<UIController&> onAppear;
  Event<UIController&> onDisappear;

  // The navigation controller hosting this screen, when there is one.
  Ref<UIController> rootControler;
  Ref<UIAnimation> appearAnimation;
  Ref<UIAnimation> disappearAnimation;

  // Whether it is visible. The base uses its object's own active flag; screens and
  // dialogs use their canvas's enabled flag.
  virtual bool show() const;
  virtual void SetShow(bool value);

  virtual void ViewWillAppear();     // raises onAppear
  virtual void ViewWillDisappear();  // raises onDisappear
  virtual void ViewDidAppear() {}
  virtual void ViewDidDisappear() {}
  // Plays the appear animation (when set) and shows.
  virtual void Appear();
  // Hides at once without a disappear animation, else at its end.
  virtual void Disappear();
};

}  // namespace dd
