/*
 * Places each element's objects on the line between its two points; the curve value is clamped, so
 * one that overshoots to 1.2 stays at endPoint.
 */
#include "ui/UIMoveAnimation.h"

#include "platform/engine/Transform.h"
#include "platform/math/Mathf.h"

namespace dd {

void UIMoveAnimation::Apply(float progress) {
  for (const Element& element : elements) {
    const float t = Mathf::Clamp01(element.curve.Evaluate(progress));
    const Vector3 p = Vector3::Lerp(element.startPoint, element.endPoint, t);
    for (const auto& ref : element.transforms)
      if (RectTransform* rect = ref.get()) rect->transform().SetLocalPosition(p);
  }
}

}  // namespace dd
