#pragma once
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Ref.h"
#include "platform/math/AnimationCurve.h"
#include "ui/UITimedAnimation.h"

namespace dd {

// A uniform scale over one UI object, on real time.
class UIScaleAnimation : public UITimedAnimation {
 public:
  Ref<RectTransform> element;
  AnimationCurve scaleCurve;

 protected:
  void Apply(float progress) override;
};

}  // namespace dd
