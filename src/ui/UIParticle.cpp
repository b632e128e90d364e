/*
 * Flies a pooled icon along a curve and returns it to the pool on arrival. Instantiate takes an
 * object and attaches it, Init sets the path and starts the flight, and Update moves it until the
 * time is up and Remove ends it. Until Init is called, both Update and Remove do nothing.
 */
#include "ui/UIParticle.h"

#include <utility>

#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "shell/SceneResources.h"

namespace dd {

UIParticle* UIParticle::Instantiate(const Template& prefab, Transform& parent) {
  Engine& engine = parent.gameObject().engine();
  GameObject* object = SceneResources::Pop(engine, prefab, parent.position(), parent.rotation());
  if (!object) return nullptr;
  auto* particle = object->GetComponent<UIParticle>();
  if (!particle) {
    engine.log().Warning("UIParticle: template " + prefab.name + " has no UIParticle");
    // An object without the component could never return itself to the pool, so it is destroyed
    // here.
    engine.Destroy(*object);
    return nullptr;
  }
  if (auto* rect = object->GetComponent<RectTransform>())
    rect->SetParent(&parent, true);
  else
    object->transform().SetParent(&parent, true);
  object->SetActive(true);
  return particle;
}

void UIParticle::Init(Vector3 point, Vector3 target, Vector3 direction, float time, RemoveCallback removeCallback) {
  removeCallback_ = std::move(removeCallback);
  time_ = time;
  p0_ = point;
  // The control point is relative to the start: a start of (10, 0, 0) and a direction of (0, 50,
  // 0) put it at (10, 50, 0). It bends the path, which does not pass through it in general.
  p1_ = point + direction;
  p2_ = target;
  timer_ = 0.0f;
  Random& random = engine().random();
  const float magnitude = rotationSpeed.random(random);
  speed_ = random.value() - 0.5f >= 0.0f ? magnitude : -magnitude;
  Transform& shown = visible();
  // A pooled object may still have the scale and turn its last flight ended with, so both are
  // reset before the first frame.
  const float s = scaleCurve.Evaluate(0.0f);
  shown.SetLocalScale({s, s, s});
  shown.SetLocalRotation(Quaternion::identity());
  transform().SetPosition(point);
  flying_ = true;
}

void UIParticle::Update() {
  if (!flying_) return;
  timer_ += engine().time().deltaTime;
  // A flight of no duration arrives on its first frame instead of dividing by zero.
  if (timer_ >= time_) {
    Remove();
    return;
  }
  const float p = timer_ / time_;
  transform().SetPosition(PathPoint(movingCurve.Evaluate(p)));
  Transform& shown = visible();
  const float s = scaleCurve.Evaluate(p);
  shown.SetLocalScale({s, s, s});
  shown.Rotate({0.0f, 0.0f, rotationCurve.Evaluate(p) * speed_ * engine().time().deltaTime});
}

void UIParticle::Remove() {
  if (!flying_) return;
  // Cleared before the callback runs, so a Remove called from inside it returns at once.
  flying_ = false;
  // Taken out first so a callback that flushes or re-launches cannot report it twice.
  RemoveCallback done = std::move(removeCallback_);
  removeCallback_ = nullptr;
  if (done) done(*this);
  // The callback may have destroyed the object, which must then not go back to the pool.
  if (gameObject().destroyed()) return;
  gameObject().SetActive(false);
  SceneResources::Push(engine(), gameObject());
}

Vector3 UIParticle::PathPoint(float t) const {
  // Quadratic Bezier; t is not clamped so designer curves may overshoot the target.
  const float u = 1.0f - t;
  // Halfway, at t = 0.5, the weights of start, control and end are 0.25, 0.5 and 0.25.
  return p0_ * (u * u) + p1_ * (2.0f * u * t) + p2_ * (t * t);
}

Transform& UIParticle::visible() {
  RectTransform* rect = particleTransform.get();
  return rect ? rect->transform() : transform();
}

}  // namespace dd
