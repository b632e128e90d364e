/*
 * Derives a rectangle's true edges from a corner and a signed size, and tests points against them.
 */
#include "platform/math/Rect.h"

#include <algorithm>

namespace dd {

Rect Rect::MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
  // Swapped corners give a negative size, which the edge getters undo.
  return {xMin, yMin, xMax - xMin, yMax - yMin};
}

float Rect::xMin() const { return std::min(x, x + width); }
float Rect::xMax() const { return std::max(x, x + width); }
float Rect::yMin() const { return std::min(y, y + height); }
float Rect::yMax() const { return std::max(y, y + height); }

bool Rect::Contains(Vector2 p) const {
  return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
}

}  // namespace dd
