/*
 * Eases the button's scale each frame towards its pressed or default size, carrying velocity_
 * between frames so a change midway continues from the current speed.
 */
#include "ui/UIScaleButtonAnimation.h"

#include "platform/engine/Engine.h"
#include "platform/math/SmoothDamp.h"

namespace dd {

void UIScaleButtonAnimation::Update() {
  RectTransform* rect = rectTransform.get();
  if (!rect) return;
  Transform& t = rect->transform();
  const Vector3 target = isPressed_ ? pressedScale : defaultScale;
  const Vector3 scale = t.localScale();
  if (scale == target) return;
  t.SetLocalScale(SmoothDamp(scale, target, velocity_, smoothig, engine().time().unscaledDeltaTime));
}

}  // namespace dd
