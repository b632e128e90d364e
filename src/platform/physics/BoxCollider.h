/*
 * A box collider whose size holds full edge lengths before scaling; scale enters only when
 * LocalShape is called.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace dd {

class BoxCollider : public Collider {
 public:
  explicit BoxCollider(Vector3 size = Vector3::one(), Vector3 center = Vector3::zero());
  Vector3 size() const { return size_; }
  void SetSize(Vector3 size);

 protected:
  Shape LocalShape(Vector3 scale) const override;

 private:
  Vector3 size_;
};

}  // namespace dd
