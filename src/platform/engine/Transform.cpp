/*
 * Derives world poses by walking up the parent chain on each call; nothing is cached, so a moved
 * parent shows in its children at once. World setters convert into the parent's space, store local
 * values and bump the write version. The hierarchy is held in raw pointers on both sides, so
 * parent_ and the parent's children_ must change together.
 */
#include "platform/engine/Transform.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace dd {

// A zero scale has no inverse; that axis gives 0 instead of an infinity or NaN.
static Vector3 SafeDivide(Vector3 v, Vector3 s) {
  auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vector3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}

void Transform::SetRotation(Quaternion r) {
  // World is parent * local, so the parent's inverse goes on the left; quaternion products do not
  // commute.
  localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * r : r;
  Touch();
}

Vector3 Transform::TransformPoint(Vector3 local) const { return position() + TransformVector(local); }

Vector3 Transform::InverseTransformPoint(Vector3 world) const { return InverseTransformVector(world - position()); }

Vector3 Transform::TransformVector(Vector3 local) const { return rotation() * Vector3::Scale(lossyScale(), local); }

Vector3 Transform::InverseTransformVector(Vector3 world) const {
  return SafeDivide(Quaternion::Inverse(rotation()) * world, lossyScale());
}

void Transform::Rotate(Vector3 eulerDegrees) {
  // Multiplying on the right turns about the object's own axes; normalizing keeps rounding errors
  // from building up over many turns.
  localRotation_ = (localRotation_ * Quaternion::Euler(eulerDegrees)).normalized();
  Touch();
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
  Vector3 dir = worldPoint - position();
  if (dir.normalized().sqrMagnitude() == 0.0f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && (parent == this || parent->IsChildOf(*this))) return;  // no cycles
  // The world pose must be read before the links change, because these getters go through parent_.
  Vector3 p = position(), s = lossyScale();
  Quaternion r = rotation();
  DetachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    // These setters convert through the new parent, so they run after linking. For scale, a world
    // 2 under a parent of 4 becomes a local 0.5.
    SetPosition(p);
    SetRotation(r);
    localScale_ = parent_ ? SafeDivide(s, parent_->lossyScale()) : s;
  }
  Touch();
  // The owner is told last, when links and pose are final.
  owner_.OnParentChanged();
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  // Removal comes first, so the index counts only the other siblings: in [A, B, C], moving A to 1
  // gives [B, A, C]. SetAsLastSibling passes the full count, 3 here, which the clamp brings down
  // to 2.
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// The walk starts at this transform, so it also counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

}  // namespace dd
