#pragma once
#include "platform/math/Vector3.h"

namespace dd {

// A half-line. The direction is kept unit length so that GetPoint(d) lies d world
// units from the origin; a (nearly) zero direction stays zero rather than NaN.
struct Ray {
  Vector3 origin;
  Vector3 direction = Vector3::forward();

  constexpr Ray() = default;
  Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.normalized()) {}

  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace dd
