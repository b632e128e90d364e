#pragma once
#include "platform/math/Vector3.h"

namespace dd {

class Collider;

// One result of a ray or box cast. A collider that already overlaps the box at the
// start of a sweep is reported with distance 0, its point being the deepest point of
// that overlap on the collider's surface.
struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point;
  Vector3 normal;
  float distance = 0.0f;
};

}  // namespace dd
