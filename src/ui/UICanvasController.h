#pragma once
#include "platform/engine/Event.h"
#include "ui/UIBackKey.h"
#include "ui/UIController.h"

namespace dd {

class Canvas;

// Base of every full-screen screen. It lives on its own canvas, whose enabled flag is
// its visibility, and goes on and off the scene's screen stack with Show and Close.
class UICanvasController : public UIController, public UIBackKeyOwner {
 public:
  Event<UICanvasController&> onClosed;
  Event<UICanvasController&> onShowed;
  // The dialog opened over this screen last; it blocks the back key while shown.
  Ref<UIController> modalController;
  // None: the canvas on the screen's own object (looked up when it wakes).
  Ref<Canvas> canvas;

  bool show() const override;
  void SetShow(bool value) override;

  virtual bool handleEscapeButton() const { return false; }
  // Pushes the screen onto its navigation root (when it has one), then raises onShowed.
  virtual void Show();
  // Takes the screen off its navigation root (when it has one; with whatever was shown
  // over it), then raises onClosed.
  virtual void Close();
  // Screens refresh their texts from the localiser here.
  virtual void UpdateLocalization() {}
  virtual void OnBackClicked() {}

  // True when a dialog is open over the screen.
  bool hasOpenModal() const;
  // True while the appear or the disappear animation runs.
  bool animating() const;

  bool backKeyEligible() const override { return show() && handleEscapeButton() && !hasOpenModal(); }
  bool blocksBackKeyBelow() const override { return false; }
  Canvas* backKeyCanvas() const override { return canvas.get(); }

 protected:
  void Awake() override;
  void Update() override;
  bool isFocused() const { return backKey_.isFocused(); }

 private:
  UIBackKey backKey_;
};

}  // namespace dd
