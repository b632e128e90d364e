#include "ui/UIMultiAnimation.h"

#include "ui/UIAnimationTools.h"

namespace dd {

void UIMultiAnimation::Apply(float progress) {
  for (const ScaleElement& element : scaleElements)
    SetUniformScale(element.transforms, element.scaleCurve.Evaluate(progress));
  for (const ColorElement& element : colorElements) {
    // Color::Lerp clamps, so a curve overshooting 1 never pushes past endColor.
    const Color c = Color::Lerp(element.startColor, element.endColor, element.colorCurve.Evaluate(progress));
    for (const auto& ref : element.images)
      if (Image* image = ref.get()) image->color = c;
  }
}

}  // namespace dd
