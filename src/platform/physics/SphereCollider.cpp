/*
 * Describes a sphere to the collider base, which is told through ShapeChanged when the radius is
 * set.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace dd {

SphereCollider::SphereCollider(float radius, Vector3 center) : radius_(radius) { SetCenter(center); }

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

Collider::Shape SphereCollider::LocalShape(Vector3 scale) const {
  Shape s;
  s.kind = Shape::Kind::Sphere;
  s.center = Vector3::Scale(center(), scale);
  // Radius 0.5 under scale (1, 3, 2) becomes 1.5; a negative radius counts by its size.
  s.radius = std::fabs(radius_) * std::max({scale.x, scale.y, scale.z});
  s.halfExtents = Vector3{s.radius, s.radius, s.radius};
  return s;
}

}  // namespace dd
