#pragma once
#include <functional>

#include "ui/UICanvasController.h"
#include "ui/UIDynamicLabel.h"

namespace dd {

class UICustomButton;
class UITabButtonsPanel;

// The sound choice (off, effects only, all) and the language choice, each a row of
// tabs. The rows report to whoever initialised them; the screen only shows them.
class UISettingsScreen : public UICanvasController {
 public:
  Ref<UICustomButton> backButton;
  Ref<UITabButtonsPanel> soundsPanel;
  Ref<UITabButtonsPanel> languagesPanel;
  UIDynamicLabel header;

  // Keeps `callback` (called by the back button and the back key) and shows the screen.
  void Show(std::function<void()> callback);
  using UICanvasController::Show;
  // The language tabs keep their own labels: each names its language in that language.
  void UpdateLocalization() override;

  bool handleEscapeButton() const override { return !animating(); }
  void OnBackClicked() override;

 protected:
  void Start() override;

 private:
  std::function<void()> callback_;
};

}  // namespace dd
