#pragma once
#include "platform/physics/Collider.h"

namespace dd {

class SphereCollider : public Collider {
 public:
  explicit SphereCollider(float radius = 0.5f, Vector3 center = Vector3::zero());
  float radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  // The largest scale component scales the radius, so the sphere stays round.
  Shape LocalShape(Vector3 scale) const override;

 private:
  float radius_;
};

}  // namespace dd
