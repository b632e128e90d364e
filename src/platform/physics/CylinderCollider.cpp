/*
 * Describes an upright cylinder to the collider base, which is told through ShapeChanged when the
 * radius or height is set.
 */
#include "platform/physics/CylinderCollider.h"

#include <algorithm>
#include <cmath>

namespace dd {

CylinderCollider::CylinderCollider(float radius, float height, Vector3 center) : radius_(radius), height_(height) {
  SetCenter(center);
}

void CylinderCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void CylinderCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}

Collider::Shape CylinderCollider::LocalShape(Vector3 scale) const {
  Shape s;
  s.kind = Shape::Kind::Cylinder;
  s.center = Vector3::Scale(center(), scale);
  // The absolute value keeps a negative radius usable. Radius 0.5 under scale (2, 1, 3) becomes
  // 1.5.
  s.radius = std::fabs(radius_) * std::max(scale.x, scale.z);
  s.halfExtents = Vector3{s.radius, std::fabs(height_) * scale.y * 0.5f, s.radius};
  return s;
}

}  // namespace dd
