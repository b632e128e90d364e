#pragma once
#include <array>

#include "platform/engine/Component.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace dd {

// The rectangle of a UI object, placed against its parent's rectangle. The anchors
// are fractions of the parent's rectangle; with both anchors at one point the
// rectangle has the size `sizeDelta`, with spread anchors it stretches and `sizeDelta`
// is what it adds. `anchoredPosition` is the pivot's offset from the anchor point.
// The object's Transform stays the truth for position, scale and rotation (so code
// may move it directly); this component keeps the anchored position when the parent
// is resized and keeps the world position when the object is re-parented.
class RectTransform : public Component {
 public:
  // The object's RectTransform, added when it has none.
  static RectTransform& Ensure(GameObject& object);

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }

  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 p);
  // The lower-left and upper-right corners' offsets from their anchors.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  // Sets the rectangle's size whatever the anchors (sizeDelta makes up the rest).
  void SetSize(Vector2 size);
  void SetSize(float width, float height) { SetSize({width, height}); }

  // In this object's local space, relative to its pivot.
  Rect rect() const;
  Vector2 size() const;
  // Lower-left, upper-left, upper-right, lower-right, in world (screen) space.
  std::array<Vector3, 4> GetWorldCorners() const;
  // The screen pixel under the rectangle's plane, in local space; false when the
  // rectangle is seen edge-on.
  bool ScreenPointToLocalPoint(Vector2 screen, Vector2* local) const;
  bool ContainsScreenPoint(Vector2 screen) const;

  // Re-parents. Keeping the world position is the default (as for Transform::SetParent,
  // which is handled the same way); otherwise the anchored position is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  RectTransform* parentRect() const;

  // The canvas drives a root rectangle directly: its size in canvas units.
  void DriveRootSize(Vector2 size);
  // Follows a parent resize now (done for every rectangle each frame by the canvas).
  void Sync() const;

 protected:
  void Awake() override { Sync(); }

 private:
  Vector2 AnchorReference() const;
  void MoveLocal(Vector2 delta) const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  bool driven_ = false;
  Vector2 drivenSize_;
  // The anchor point the local position was last measured from, and under which
  // parent: a change of the point moves the object, a change of parent does not.
  mutable Vector2 lastReference_;
  mutable const Transform* lastParent_ = nullptr;
  mutable bool synced_ = false;
};

}  // namespace dd
