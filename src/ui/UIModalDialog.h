#pragma once
#include "ui/UIBackKey.h"
#include "ui/UIController.h"

namespace dd {

class Canvas;
class UICanvasController;

// A dialog over a screen. It does not touch the screen stack; while it is shown the
// screen below ignores the back key, and its canvas (sorted above the screens) takes
// every press that lands on it.
class UIModalDialog : public UIController {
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

 protected:
  void Awake() override;
  void Update() override;
  bool isFocused() const { return backKey_.isFocused(); }

 private:
  UIBackKey backKey_;
};

}  // namespace dd
