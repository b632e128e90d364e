#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "ui/UIDynamicLabel.h"

namespace dd {

class Canvas;
class UIAnimation;

// A transient banner over everything (its canvas sorts above every screen). The
// banner itself catches no presses, so the screen below stays usable.
class UINotificationScreen : public Component {
 public:
  Ref<Canvas> canvas;
  UIDynamicLabel label;
  Ref<UIAnimation> showAnimation;

  void Init();
  // Shows `text` for `seconds` of game time.
  void Show(const std::string& text, float seconds);
  bool shown() const { return label.visible(); }
  float timer() const { return timer_; }

 protected:
  void Update() override;

 private:
  float timer_ = 0.0f;
};

}  // namespace dd
