#pragma once
#include <deque>

#include "platform/engine/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"

namespace dd {

// A fading ribbon along the path its object moved over the last `time` seconds.
// Clear() forgets the path at once, so an object taken from a pool and placed
// elsewhere never draws a streak from where it stood before.
class TrailRenderer : public Component {
 public:
  struct Point {
    Vector3 position;
    double time = 0.0;
  };

  float time = 0.35f;               // seconds a point lives
  float startWidth = 0.45f;         // at the object
  float endWidth = 0.05f;           // at the oldest point
  float minVertexDistance = 0.05f;  // finer movements extend the newest point
  Color startColor = {1, 1, 1, 0.55f};
  Color endColor = {1, 1, 1, 0.0f};
  float heightOffset = 0.0f;  // lift of the ribbon above the object's position

  bool emitting() const { return emitting_; }
  // Stopping keeps the points already laid, which fade out by age.
  void SetEmitting(bool value) { emitting_ = value; }
  void Clear() { points_.clear(); }

  const std::deque<Point>& points() const { return points_; }
  // The ribbon in world space, facing `viewer`; empty with fewer than two points.
  Mesh BuildRibbon(Vector3 viewer) const;

 protected:
  void LateUpdate() override;
  void OnDisable() override { Clear(); }

 private:
  void DropExpired(double now);

  std::deque<Point> points_;
  bool emitting_ = true;
};

}  // namespace dd
