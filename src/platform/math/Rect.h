#pragma once
#include "platform/math/Vector2.h"

namespace dd {

// A screen rectangle in pixels. Contains is half-open (min edges inside, max edges
// outside) so that rectangles which tile the screen never both claim a point.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  static Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax);

  // A negative width or height extends the other way; min/max report the true edges.
  float xMin() const;
  float xMax() const;
  float yMin() const;
  float yMax() const;
  Vector2 min() const { return {xMin(), yMin()}; }
  Vector2 max() const { return {xMax(), yMax()}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vector2 size() const { return {width, height}; }

  bool Contains(Vector2 p) const;

  // Exact, because callers use it to notice that the safe area changed at all.
  bool operator==(const Rect& o) const = default;
};

}  // namespace dd
