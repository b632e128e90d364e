#include "table/Intersection.h"

namespace dd {

bool Intersection::Lines(Vector2 a0, Vector2 a1, Vector2 b0, Vector2 b1) {
  Vector2 dA = a1 - a0;
  Vector2 dB = b1 - b0;
  float denominator = dA.y * dB.x - dA.x * dB.y;
  if (denominator == 0.0f) return false;
  float u = (dA.y * (a0.x - b0.x) - dA.x * (a0.y - b0.y)) / denominator;
  Vector2 p = b0 + dB * u;
  float sA = Vector2::Dot(dA.normalized(), p - a0);
  float sB = Vector2::Dot(dB.normalized(), p - b0);
  // Written as positive comparisons so that a NaN fails every one of them.
  return sA > 0.0f && sB > 0.0f && sA < dA.magnitude() && sB < dB.magnitude();
}

}  // namespace dd
