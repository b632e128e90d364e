#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "shell/Range.h"
#include "ui/SpinAnimation.h"
#include "ui/UICanvasController.h"
#include "ui/UIDynamicLabel.h"
#include "ui/UIWheelView.h"

namespace dd {

class UICustomButton;
class UIParticlesAnimation;

// The prize wheel: it turns to a drawn item, then the item's pieces fly from the
// wheel to the player panel. Either the spin button or the message line is shown.
class UIDailySpinScreen : public UICanvasController {
 public:
  using UIWheelView = dd::UIWheelView;
  using SpinAnimation = dd::SpinAnimation;

  Event<> onBackClicked;
  Event<> onSpinClicked;

  Ref<UICustomButton> backButton;
  Ref<UICustomButton> spinButton;
  Ref<UIParticlesAnimation> particlesAnimation;
  UIWheelView wheelView;
  SpinAnimation spinAnimation;
  // Whole extra turns of a spin, both ends included.
  Range::Int animationLaps{2, 3};
  UIDynamicLabel header;
  UIDynamicLabel label;

  // Turns the wheel at once to `defaultItem`, then shows the screen.
  void Show(const std::optional<std::string>& message, int defaultItem);
  // With a message the spin button gives way to it; without, the spin button is
  // offered. Then the screen is shown.
  void Show(const std::optional<std::string>& message);
  using UICanvasController::Show;
  void ShowMessage(const std::string& text);
  // Turns forward to `item` plus the drawn laps with both buttons off; at the stop
  // they come back and `callback` runs.
  void Spin(int item, std::function<void()> callback);
  // One piece per entry of `types` flies out; `landed(k)` as piece k arrives.
  void PlayPieces(const std::vector<int>& types, std::function<void(int)> landed);
  // Lands every piece still in flight.
  void FlushPieces();

  int defaultItem() const { return defaultItem_; }
  bool spinning() const { return spinAnimation.playing(); }

  void UpdateLocalization() override;
  bool handleEscapeButton() const override;
  void OnBackClicked() override { onBackClicked.Invoke(); }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void SetButtons(bool enabled);

  int defaultItem_ = 0;
};

}  // namespace dd
