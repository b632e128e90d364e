#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Vector3.h"

namespace dd {

class PhysicsWorld;
class Rigidbody;

// A solid shape on an object. Colliders on an object with a Rigidbody move with that
// body; without one they are static (they still follow their transform when it is
// written). Switching the component off (or deactivating its object) takes it out of
// contacts and queries at once.
class Collider : public Component {
 public:
  // The shape in the object's space with the object's scale applied.
  struct Shape {
    enum class Kind { Box, Sphere, Cylinder };
    Kind kind = Kind::Box;
    Vector3 center;
    Vector3 halfExtents;  // box: half size; cylinder: (radius, half height, radius)
    float radius = 0.0f;  // sphere and cylinder
  };

  Vector3 center() const { return center_; }
  void SetCenter(Vector3 c);
  // Material. The restitution of a contact is the product of both sides' bounciness,
  // its friction the product of both frictions (bodies held on a plane slide with the
  // world's plane friction instead).
  float bounciness() const { return bounciness_; }
  void SetBounciness(float b);
  float friction() const { return friction_; }
  void SetFriction(float f);

  const std::string& tag() const;
  int layer() const;
  Rigidbody* attachedRigidbody() const;

  // The point of the collider nearest to `point`; `point` itself when inside.
  Vector3 ClosestPoint(Vector3 point) const;
  // The world-space box around the collider.
  Bounds bounds() const;

  // Set by the world while the collider takes part in contacts; 0 otherwise.
  uint32_t physicsId() const { return physicsId_; }

 protected:
  virtual Shape LocalShape(Vector3 scale) const = 0;
  // Tells the world that the size changed, so that the body is rebuilt.
  void ShapeChanged();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class BulletWorld;
  PhysicsWorld* world() const;

  Vector3 center_;
  float bounciness_ = 0.0f;
  float friction_ = 0.4f;
  uint32_t physicsId_ = 0;
};

}  // namespace dd
