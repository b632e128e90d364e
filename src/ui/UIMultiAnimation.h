#pragma once
#include <vector>

#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Ref.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Color.h"
#include "ui/UITimedAnimation.h"

namespace dd {

// Scale pops and colour fades played together (a glowing, swelling timer), on real time.
class UIMultiAnimation : public UITimedAnimation {
 public:
  struct ScaleElement {
    std::vector<Ref<RectTransform>> transforms;
    AnimationCurve scaleCurve;
  };
  struct ColorElement {
    std::vector<Ref<Image>> images;
    Color startColor;
    Color endColor;
    AnimationCurve colorCurve;
  };

  std::vector<ScaleElement> scaleElements;
  std::vector<ColorElement> colorElements;

 protected:
  void Apply(float progress) override;
};

}  // namespace dd
