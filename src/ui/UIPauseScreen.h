#pragma once
#include <functional>
#include <vector>

#include "platform/math/Vector2.h"
#include "ui/UICanvasController.h"

namespace dd {

class RectTransform;
class Text;
class UICustomButton;
class UITabButtonsPanel;

// The pause menu of a local match: resume, restart (when the mode allows), quit and
// the three-way sound switch. It never hides itself: the driver's answer shows the
// next screen.
class UIPauseScreen : public UICanvasController {
 public:
  enum class Command { Resume = 0, Restart = 1, Quit = 2 };
  struct DynamicBackground {
    struct Scheme {
      Vector2 size;
    };
    Ref<RectTransform> transform;
    // 0: with the restart button, 1: without it.
    std::vector<Scheme> schemes;
  };

  Ref<Text> header;
  Ref<UICustomButton> resumeButton;
  Ref<UICustomButton> restartButton;
  Ref<UICustomButton> quitButton;
  Ref<UITabButtonsPanel> soundsPanel;
  DynamicBackground background;

  void Show(std::function<void(Command)> callback, bool enableRestart = false);
  using UICanvasController::Show;
  void UpdateLocalization() override;

  bool handleEscapeButton() const override { return !animating(); }
  void OnBackClicked() override { Report(Command::Resume); }

 protected:
  void Start() override;

 private:
  void Report(Command command);
  std::function<void(Command)> callback_;
};

}  // namespace dd
