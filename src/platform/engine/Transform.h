#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace dd {

class GameObject;

// Position, rotation and scale of a GameObject in its parent's space, and the
// hierarchy. World values are derived from the parents on demand.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& gameObject() const { return owner_; }

  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; Touch(); }
  void SetLocalRotation(Quaternion r) { localRotation_ = r; Touch(); }
  void SetLocalScale(Vector3 s) { localScale_ = s; Touch(); }

  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 lossyScale() const;
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion r);
  void SetPositionAndRotation(Vector3 p, Quaternion r) { SetPosition(p); SetRotation(r); }
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  // Directions turn with the rotation only; vectors are scaled too.
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }
  Vector3 TransformVector(Vector3 local) const;
  Vector3 InverseTransformVector(Vector3 world) const;

  // Turns by Euler degrees about the transform's own axes.
  void Rotate(Vector3 eulerDegrees);
  void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
  // Points forward along `worldPoint - position`; a zero direction leaves it unchanged.
  void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());

  Transform* parent() const { return parent_; }
  // Re-parents; by default the world pose is kept, so the object does not jump.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  Transform* root();
  bool IsChildOf(const Transform& other) const;

  // Bumped by every direct write to this transform, so that the physics layer knows
  // when a body was moved by hand and must follow before the next step.
  uint64_t writeVersion() const { return writeVersion_; }

 private:
  friend class GameObject;
  friend class Engine;
  void Touch() { ++writeVersion_; }
  void DetachFromParent();

  GameObject& owner_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint64_t writeVersion_ = 0;
};

}  // namespace dd
