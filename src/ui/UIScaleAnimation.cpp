/*
 * Sets the element's uniform scale to scaleCurve's value at the given progress.
 */
#include "ui/UIScaleAnimation.h"

#include "ui/UIAnimationTools.h"

namespace dd {

void UIScaleAnimation::Apply(float progress) { SetUniformScale(element, scaleCurve.Evaluate(progress)); }

}  // namespace dd
