#pragma once
#include "ui/UIBackKey.h"
#include "ui/UIController.h"

namespace dd {

class Canvas;
class UICanvasController;

// A dialog over a screen. It does not touch the screen stack; while it is shown
// everything drawn below it ignores the back key, and its canvas (sorted above the screens) takes
// every press that lands on it.
class UIModalDialog : public UIController, public UIBackKeyOwner {
 public:
  // None: the canvas on the dialog's own object.
  Ref<Canvas> canvas;

  bool show() const override;
  void SetShow(bool value) override;

  virtual bool handleEscapeButton() const { return false; }
  virtual void Show();
  virtual void Close();
  // Registers as the screen's open dialog, then shows.
  virtual void Show(UICanvasController& controller);
  virtual void OnBackClicked() {}

  bool animating() const;

  bool backKeyEligible() const override { return show() && handleEscapeButton(); }
  // Open, it blocks every screen and dialog drawn below it, its owner's or not.
  bool blocksBackKeyBelow() const override { return show(); }
  Canvas* backKeyCanvas() const override { return canvas.get(); }

 protected:
  void Awake() override;
  void Update() override;
  bool isFocused() const { return backKey_.isFocused(); }

 private:
  UIBackKey backKey_;
};

}  // namespace dd
