/*
 * Lays a rectangle out from anchors, pivot and size delta, while its position lives in the
 * object's Transform. Sync ties the two together: it compares the parent's anchor point with the
 * one recorded last and moves the object by the difference. Reading or setting the anchored
 * position runs Sync first, so a local position changed directly shows up as a changed anchored
 * offset. Sizes are worked out on demand up the chain of parents.
 */
#include "platform/canvas/RectTransform.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace dd {
namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

RectTransform& RectTransform::Ensure(GameObject& object) {
  if (auto* r = object.GetComponent<RectTransform>()) return *r;
  return object.AddComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
  Transform* p = transform().parent();
  return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::AnchorReference() const {
  RectTransform* parent = parentRect();
  // With no parent rectangle, or when driven, the reference is zero and the anchored position
  // equals the local one.
  if (!parent || driven_) return {};
  Rect pr = parent->rect();
  // In a parent 200 wide with its pivot at 0.5, pr.x is -100, so a child with both x anchors at 1
  // gets a reference of 100.
  Vector2 a = anchorMin_ + Mul(anchorMax_ - anchorMin_, pivot_);
  return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

void RectTransform::MoveLocal(Vector2 delta) const {
  Transform& t = transform();
  Vector3 p = t.localPosition();
  t.SetLocalPosition({p.x + delta.x, p.y + delta.y, p.z});
}

void RectTransform::Sync() const {
  Vector2 reference = AnchorReference();
  const Transform* parent = transform().parent();
  if (!synced_) {
    // A new rectangle sits at its anchor point, offset by whatever local position the
    // object already had.
    MoveLocal(reference);
  } else if (parent == lastParent_ && reference != lastReference_) {
    // If that reference goes from 100 to 150 because the parent widened, the child moves by 50 and
    // its anchored position stays the same.
    MoveLocal(reference - lastReference_);
  }
  // Under a different parent only the reference is recorded: the object stays put and its anchored
  // position changes instead.
  lastReference_ = reference;
  lastParent_ = parent;
  synced_ = true;
}

Vector2 RectTransform::anchoredPosition() const {
  Sync();
  Vector3 p = transform().localPosition();
  return Vector2{p.x, p.y} - lastReference_;
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
  MoveLocal(value - anchoredPosition());
}

void RectTransform::SetAnchorMin(Vector2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vector2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  Vector2 keep = anchoredPosition();
  anchorMin_ = min;
  anchorMax_ = max;
  // Recorded without moving; the next call then shifts the object until its offset from the new
  // anchor point equals the old one.
  lastReference_ = AnchorReference();
  SetAnchoredPosition(keep);
}

void RectTransform::SetPivot(Vector2 v) {
  Vector2 keep = anchoredPosition();
  pivot_ = v;
  lastReference_ = AnchorReference();
  SetAnchoredPosition(keep);
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Mul(sizeDelta_, pivot_); }
Vector2 RectTransform::offsetMax() const { return anchoredPosition() + Mul(sizeDelta_, Vector2::one() - pivot_); }

void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 offset = v - offsetMin();
  Vector2 anchored = anchoredPosition();
  sizeDelta_ -= offset;
  // Keeps the opposite corner still: with pivot 0.5 and an offset of 10, the size shrinks by 10
  // and the position moves by 5.
  SetAnchoredPosition(anchored + Mul(offset, Vector2::one() - pivot_));
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 offset = v - offsetMax();
  Vector2 anchored = anchoredPosition();
  sizeDelta_ += offset;
  SetAnchoredPosition(anchored + Mul(offset, pivot_));
}

Vector2 RectTransform::size() const {
  if (driven_) return drivenSize_;
  RectTransform* parent = parentRect();
  Vector2 parentSize = parent ? parent->size() : Vector2::zero();
  return Mul(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
}

void RectTransform::SetSize(Vector2 wanted) {
  // Only the delta changes, so stretching goes on: anchors 0 to 1 in a parent 200 wide and a
  // wanted width of 150 give a delta of -50.
  sizeDelta_ = sizeDelta_ + (wanted - size());
}

Rect RectTransform::rect() const {
  Vector2 s = size();
  // Local coordinates have the pivot at the origin: width 100 with pivot 0.5 runs from -50 to 50.
  return Rect(-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  Sync();
  Rect r = rect();
  const Transform& t = transform();
  return {t.TransformPoint({r.xMin(), r.yMin(), 0}), t.TransformPoint({r.xMin(), r.yMax(), 0}),
          t.TransformPoint({r.xMax(), r.yMax(), 0}), t.TransformPoint({r.xMax(), r.yMin(), 0})};
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, Vector2* local) const {
  Sync();
  const Transform& t = transform();
  // The screen looks down +z onto the UI; meet the rectangle's plane along that line.
  Vector3 origin = t.position();
  Vector3 normal = t.rotation() * Vector3::forward();
  float facing = normal.z;
  // Seen edge on, the plane has no single meeting point, and the division below would blow up.
  if (std::fabs(facing) < 1e-6f) return false;
  Vector3 start{screen.x, screen.y, 0.0f};
  float along = Vector3::Dot(origin - start, normal) / facing;
  Vector3 hit{screen.x, screen.y, along};
  Vector3 p = t.InverseTransformPoint(hit);
  // Non-finite coordinates count as a miss and leave `local` untouched.
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  if (local) *local = {p.x, p.y};
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  Vector2 local;
  if (!ScreenPointToLocalPoint(screen, &local)) return false;
  Rect r = rect();
  // Closed on every edge: a touch on a button's very border still presses it.
  return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

void RectTransform::SetParent(Transform* parent, bool worldPositionStays) {
  // Read before the parent changes, while it is still measured against the old anchor point.
  Vector2 anchored = anchoredPosition();
  transform().SetParent(parent, worldPositionStays);
  Sync();  // a new parent: re-measured without moving
  if (!worldPositionStays) SetAnchoredPosition(anchored);
}

void RectTransform::DriveRootSize(Vector2 size) {
  // From here on the given size replaces the one computed from the anchors and delta.
  driven_ = true;
  drivenSize_ = size;
}

}  // namespace dd
