#pragma once
#include "ui/UICustomButton.h"

namespace dd {

class UIAnimation;

// The booster button of the game screen; pops in with its animation when shown.
class UIBoosterButton : public UICustomButton {
 public:
  Ref<UIAnimation> showAnimation;

  // Nothing when already shown. Without animation a running one is stopped silently.
  void Show(bool animated = true);
  void Hide();
};

}  // namespace dd
