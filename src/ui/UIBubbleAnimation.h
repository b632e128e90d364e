#pragma once
#include <vector>

#include "platform/canvas/RectTransform.h"
#include "platform/engine/Ref.h"
#include "platform/math/AnimationCurve.h"
#include "ui/UITimedAnimation.h"

namespace dd {

// A uniform scale pop over groups of UI objects (a label that swells when its value
// changes, a screen that bounces in), on real time.
class UIBubbleAnimation : public UITimedAnimation {
 public:
  struct Element {
    std::vector<Ref<RectTransform>> transforms;
    AnimationCurve scaleCurve;
  };

  std::vector<Element> elements;

 protected:
  void Apply(float progress) override;
};

}  // namespace dd
