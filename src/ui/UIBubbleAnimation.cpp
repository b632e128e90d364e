/*
 * Scales each element's transforms by its own curve's value at the given progress.
 */
#include "ui/UIBubbleAnimation.h"

#include "ui/UIAnimationTools.h"

namespace dd {

void UIBubbleAnimation::Apply(float progress) {
  for (const Element& element : elements) SetUniformScale(element.transforms, element.scaleCurve.Evaluate(progress));
}

}  // namespace dd
