/*
 * Measures the mask as the smallest upright rectangle around its four transformed corners, so a
 * mask tilted by 45 degrees gets a box larger than itself.
 */
#include "platform/canvas/RectMask.h"

#include <algorithm>

#include "platform/canvas/RectTransform.h"
#include "platform/engine/GameObject.h"

namespace dd {

Rect RectMask::ScreenRect() const {
  auto corners = RectTransform::Ensure(gameObject()).GetWorldCorners();
  float xMin = corners[0].x, xMax = corners[0].x, yMin = corners[0].y, yMax = corners[0].y;
  for (const Vector3& c : corners) {
    xMin = std::min(xMin, c.x);
    xMax = std::max(xMax, c.x);
    yMin = std::min(yMin, c.y);
    yMax = std::max(yMax, c.y);
  }
  return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

}  // namespace dd
