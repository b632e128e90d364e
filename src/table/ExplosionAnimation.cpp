#include "table/ExplosionAnimation.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/math/Mathf.h"

namespace dd {

std::string ExplosionAnimation::Check(const Settings& s) {
  if (!std::isfinite(s.time) || s.time <= 0.0f) return "time must be greater than 0";
  if (!std::isfinite(s.heightRate)) return "heightRate must be a number";
  if (!std::isfinite(s.rotationAngle.min) || !std::isfinite(s.rotationAngle.max))
    return "rotationAngle must be numbers";
  return {};
}

bool ExplosionAnimation::Configure(const Settings& settings, std::string* error) {
  std::string problem = Check(settings);
  if (!problem.empty()) {
    if (error) *error = problem;
    return false;
  }
  time = settings.time;
  heightRate = settings.heightRate;
  rotationAngle = settings.rotationAngle;
  return true;
}

void ExplosionAnimation::Init() {
  callback_ = nullptr;
  timer_ = 0.0f;
}

Transform& ExplosionAnimation::flier() { return root ? *root : transform(); }

// A duration written past Configure that cannot work falls back to the default, so a
// flight always ends.
float ExplosionAnimation::duration() const {
  return std::isfinite(time) && time > 0.0f ? time : Settings{}.time;
}

void ExplosionAnimation::Play(Vector3 vector, Callback callback) {
  callback_ = std::move(callback);
  Transform& r = flier();
  Vector3 start = r.position();
  Vector3 end = start + vector;
  // Straight up (or no blast at all) has no heading to turn to: keep the current one
  // instead of turning to an arbitrary one.
  Vector3 heading{vector.x, 0.0f, vector.z};
  if (heading.sqrMagnitude() > 1e-10f) r.SetRotation(Quaternion::LookRotation(heading, Vector3::up()));
  timer_ = duration();
  Vector3 mid = (start + end) * 0.5f;
  Vector3 control = mid + Vector3::up() * ((start - end).magnitude() * heightRate);
  quadBez_.Init(start, control, end);
}

void ExplosionAnimation::Update() {
  float dt = engine().time().deltaTime;
  if (dt <= 0.0f || timer_ <= 0.0f) return;
  float total = duration();
  timer_ -= dt;
  Transform& r = flier();
  r.SetPosition(quadBez_.GetPosition(Mathf::Clamp01(1.0f - timer_ / total)));
  r.Rotate(Vector3(rotationAngle.Lerp(timer_ / total) * dt, 0.0f, 0.0f));
  if (timer_ <= 0.0f && callback_) {
    Vector3 force = quadBez_.GetDirection(1.0f) * (quadBez_.length() / total);
    Vector3 torque = r.right() * rotationAngle.min;
    // Cleared before the call: the callback may start a new flight.
    Callback landed = std::move(callback_);
    callback_ = nullptr;
    landed(force, torque);
  }
}

}  // namespace dd
