/*
 * Keeps a box's unscaled size and turns it into a scaled shape on request.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

namespace dd {

BoxCollider::BoxCollider(Vector3 size, Vector3 center) : size_(size) { SetCenter(center); }

void BoxCollider::SetSize(Vector3 size) {
  size_ = size;
  ShapeChanged();
}

Collider::Shape BoxCollider::LocalShape(Vector3 scale) const {
  Shape s;
  s.kind = Shape::Kind::Box;
  s.center = Vector3::Scale(center(), scale);
  Vector3 full = Vector3::Scale(size_, scale);
  // A mirrored axis keeps its extent: size 2 at scale -3 gives -6, so half extent 3.
  s.halfExtents = Vector3{std::fabs(full.x), std::fabs(full.y), std::fabs(full.z)} * 0.5f;
  return s;
}

}  // namespace dd
