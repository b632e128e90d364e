#pragma once
#include "platform/math/Vector2.h"

namespace dd {

// Crossing tests of 2D segments.
struct Intersection {
  // True when segment a0-a1 and segment b0-b1 cross at a point strictly inside both.
  // Touching at an end point, parallel or collinear segments and zero-length segments
  // give false; there is no tolerance, so results are exact for the float inputs.
  static bool Lines(Vector2 a0, Vector2 a1, Vector2 b0, Vector2 b1);
};

}  // namespace dd
