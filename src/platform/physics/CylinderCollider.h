#pragma once
#include "platform/physics/Collider.h"

namespace dd {

// An upright cylinder (axis along the object's y): the shape of a disc.
class CylinderCollider : public Collider {
 public:
  explicit CylinderCollider(float radius = 0.5f, float height = 1.0f, Vector3 center = Vector3::zero());
  float radius() const { return radius_; }
  float height() const { return height_; }
  void SetRadius(float radius);
  void SetHeight(float height);

 protected:
  // The larger of the x and z scales scales the radius, the y scale the height.
  Shape LocalShape(Vector3 scale) const override;

 private:
  float radius_;
  float height_;
};

}  // namespace dd
