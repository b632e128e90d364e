/*
 * Places a collider's shape in the world and reports changes to the physics world. LocalShape,
 * supplied by the subclass, gives the scaled geometry, and the transform's rotation and position
 * then place it. Setters store their value before calling ShapeChanged, so the world is handed a
 * collider that already holds it.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Rigidbody.h"

namespace dd {

namespace {

Vector3 AbsScale(Vector3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

// Expects p relative to the shape's centre and unrotated. Half extents must not be negative, since
// std::clamp needs its lower bound no higher than its upper one.
Vector3 ClosestLocal(const Collider::Shape& s, Vector3 p) {
  switch (s.kind) {
    case Collider::Shape::Kind::Sphere:
      return p.magnitude() <= s.radius ? p : p.normalized() * s.radius;
    case Collider::Shape::Kind::Cylinder: {
      Vector3 q{p.x, std::clamp(p.y, -s.halfExtents.y, s.halfExtents.y), p.z};
      float radial = std::sqrt(p.x * p.x + p.z * p.z);
      // With radius 1, (3, 0, 4) has radial 5 and is pulled in to (0.6, 0, 0.8). A radial above a
      // non-negative radius cannot be zero, so the division holds.
      if (radial > s.radius) {
        q.x = p.x / radial * s.radius;
        q.z = p.z / radial * s.radius;
      }
      return q;
    }
    case Collider::Shape::Kind::Box:
      break;
  }
  return {std::clamp(p.x, -s.halfExtents.x, s.halfExtents.x), std::clamp(p.y, -s.halfExtents.y, s.halfExtents.y),
          std::clamp(p.z, -s.halfExtents.z, s.halfExtents.z)};
}

}  // namespace

PhysicsWorld* Collider::world() const { return engine().services().Get<PhysicsWorld>(); }

void Collider::ShapeChanged() {
  // The id is still 0 while a subclass constructor calls SetCenter, so neither the engine nor the
  // virtual LocalShape is needed that early.
  if (physicsId_)
    if (PhysicsWorld* w = world()) w->impl().ColliderChanged(*this);
}

void Collider::SetCenter(Vector3 c) {
  center_ = c;
  ShapeChanged();
}

void Collider::SetBounciness(float b) {
  bounciness_ = std::clamp(b, 0.0f, 1.0f);
  ShapeChanged();
}

void Collider::SetFriction(float f) {
  friction_ = std::max(0.0f, f);
  ShapeChanged();
}

const std::string& Collider::tag() const { return gameObject().tag(); }
int Collider::layer() const { return gameObject().layer(); }

Rigidbody* Collider::attachedRigidbody() const {
  Rigidbody* rb = gameObject().GetComponent<Rigidbody>();
  return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

Vector3 Collider::ClosestPoint(Vector3 point) const {
  Shape s = LocalShape(AbsScale(transform().lossyScale()));
  Quaternion r = transform().rotation();
  Vector3 origin = transform().position() + r * s.center;
  Vector3 local = Quaternion::Inverse(r) * (point - origin);
  return origin + r * ClosestLocal(s, local);
}

Bounds Collider::bounds() const {
  Shape s = LocalShape(AbsScale(transform().lossyScale()));
  Quaternion r = transform().rotation();
  Vector3 origin = transform().position() + r * s.center;
  Vector3 he = s.kind == Shape::Kind::Sphere ? Vector3{s.radius, s.radius, s.radius}
               : s.kind == Shape::Kind::Cylinder ? Vector3{s.radius, s.halfExtents.y, s.radius}
                                                 : s.halfExtents;
  // Summing the absolute rotated half axes encloses the turned box: half extents (1, 0.5, 2)
  // turned 90 degrees about y give (2, 0.5, 1). A sphere skips this because rotation does not
  // change it.
  Vector3 extents = s.kind == Shape::Kind::Sphere
                        ? he
                        : AbsScale(r * Vector3{he.x, 0, 0}) + AbsScale(r * Vector3{0, he.y, 0}) +
                              AbsScale(r * Vector3{0, 0, he.z});
  return Bounds(origin, extents * 2.0f);
}

void Collider::OnEnable() {
  if (PhysicsWorld* w = world()) w->impl().AddCollider(*this);
}

void Collider::OnDisable() {
  if (PhysicsWorld* w = world()) w->impl().RemoveCollider(*this);
}

void Collider::OnDestroy() { OnDisable(); }

}  // namespace dd
