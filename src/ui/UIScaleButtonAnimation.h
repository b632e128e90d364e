#pragma once
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"
#include "ui/UICustomButtonAnimation.h"

namespace dd {

// A pressed button swells a little and settles back on release. The scale follows a
// critically damped spring on real time, so it never wobbles and still works while the
// game is paused (the pause menu's buttons).
class UIScaleButtonAnimation : public UICustomButtonAnimation {
 public:
  Ref<RectTransform> rectTransform;
  Vector3 defaultScale{1.0f, 1.0f, 1.0f};
  Vector3 pressedScale{1.05f, 1.05f, 1.0f};
  float smoothig = 0.05f;  // seconds to settle, roughly

  void OnPress() override { isPressed_ = true; }
  void OnRelease() override { isPressed_ = false; }
  bool isPressed() const { return isPressed_; }
  Vector3 velocity() const { return velocity_; }

 protected:
  void Update() override;

 private:
  bool isPressed_ = false;
  Vector3 velocity_;
};

}  // namespace dd
