#pragma once
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Vector3.h"
#include "shell/Range.h"

namespace dd {

class RectTransform;
struct Template;

// One icon flying along a quadratic curve from a source to a target in UI world space
// (a coin to the money counter, a star to its slot). It runs on game time and reports
// its arrival once through the remove callback, then goes back to the scene's pool.
class UIParticle : public Component {
 public:
  using RemoveCallback = std::function<void(UIParticle&)>;

  // The visible part, scaled and spun while the particle itself moves.
  Ref<RectTransform> particleTransform;
  // Curves over the flight's progress 0..1.
  AnimationCurve movingCurve = AnimationCurve::Linear(0, 0, 1, 1);
  AnimationCurve scaleCurve = AnimationCurve::Constant(0, 1, 1);
  AnimationCurve rotationCurve = AnimationCurve::Constant(0, 1, 1);
  // Degrees per second; the direction is drawn per flight.
  Range::Float rotationSpeed{90.0f, 270.0f};

  // A pooled copy of `prefab` at `parent`'s pose, attached to it and active; none when
  // the template has no UIParticle.
  static UIParticle* Instantiate(const Template& prefab, Transform& parent);

  void Init(Vector3 point, Vector3 target, Vector3 direction, float time, RemoveCallback removeCallback);
  // Reports the arrival (once) and hands the object back to the pool.
  void Remove();

  bool flying() const { return flying_; }
  float speed() const { return speed_; }

 protected:
  void Update() override;

 private:
  Vector3 PathPoint(float t) const;
  Transform& visible();

  Vector3 p0_, p1_, p2_;  // the curve's start, control and end points
  RemoveCallback removeCallback_;
  float time_ = 1.0f;
  float timer_ = 0.0f;
  float speed_ = 0.0f;
  bool flying_ = false;
};

}  // namespace dd
