/*
 * Moves an obstacle along a straight path and back, driven by a timer that GetPoint turns into a
 * position. Configure takes checked settings, Init derives the one-way travel time and the
 * starting timer from them, and Refresh then advances the timer itself while Sync takes it from
 * outside. Until Init has run the travel time is zero and neither of them moves anything.
 */
#include "table/MovingObstacle.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/math/Mathf.h"
#include "table/DynamicObstacle.h"

namespace dd {

namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

std::string MovingObstacle::Check(const Settings& s) {
  if (!std::isfinite(s.speed) || s.speed <= 0.0f) return "speed must be greater than 0";
  if (!Finite(s.startPoint) || !Finite(s.endPoint)) return "startPoint and endPoint must be numbers";
  if (!std::isfinite(s.startPosition) || s.startPosition < 0.0f || s.startPosition > 1.0f)
    return "startPosition must be between 0 and 1";
  if (!std::isfinite(s.maxOverlapRatio) || s.maxOverlapRatio < 0.0f || s.maxOverlapRatio > 1.0f)
    return "maxOverlapRatio must be between 0 and 1";
  return {};
}

// A new speed or path needs Init afterwards, because the travel time is worked out only there.
bool MovingObstacle::Configure(const Settings& settings, std::string* error) {
  std::string problem = Check(settings);
  if (!problem.empty()) {
    if (error) *error = problem;
    return false;
  }
  speed = settings.speed;
  startPoint = settings.startPoint;
  endPoint = settings.endPoint;
  startPosition = settings.startPosition;
  maxOverlapRatio = settings.maxOverlapRatio;
  return true;
}

// Folds t into a there-and-back wave. With a travel time of 4, t = 5 gives r = 5 and p = 4 - 1 =
// 3, three quarters along and heading back; t = -1 gives r = 7 and p = 1.
Vector3 MovingObstacle::GetPoint(float t) const {
  if (time_ <= 0.0f) return startPoint;
  float period = 2.0f * time_;
  float r = Mathf::Clamp(t - std::floor(t / period) * period, 0.0f, period);
  float p = time_ - std::fabs(r - time_);
  return Vector3::Lerp(startPoint, endPoint, p / time_);
}

void MovingObstacle::Init() {
  float start = Mathf::Clamp01(startPosition);
  if (obstacle) obstacle->Init(Vector3::Lerp(startPoint, endPoint, start));
  // A speed that cannot work stops the obstacle where it was placed instead of
  // dividing by zero; Configure refuses such values from layout files.
  bool moves = std::isfinite(speed) && speed > 0.0f;
  if (!moves) engine().log().Error("MovingObstacle \"" + gameObject().name() + "\": speed must be greater than 0");
  // A path of 6 units at speed 2 takes 3 seconds one way, so startPosition 0.5 starts the timer at
  // 1.5.
  time_ = moves ? (endPoint - startPoint).magnitude() / speed : 0.0f;
  timer_ = time_ * start;
}

void MovingObstacle::WrapTimer() {
  float period = 2.0f * time_;
  if (timer_ >= period || timer_ < 0.0f) timer_ -= std::floor(timer_ / period) * period;
}

void MovingObstacle::MoveObstacle(Vector3 point) {
  if (obstacle) obstacle->SetPosition(point);
}

float MovingObstacle::Refresh(float deltaTime) {
  if (time_ <= 0.0f || !std::isfinite(deltaTime)) return timer_;
  timer_ += deltaTime;
  Vector3 next = GetPoint(timer_);
  float overlap = obstacle ? obstacle->GetOverlapRatio(Vector3::zero()) : 0.0f;
  if (overlap <= maxOverlapRatio) {
    MoveObstacle(next);
  } else {
    // Even legs head for endPoint, odd ones back. If the step ahead would overlap more, the timer
    // is mirrored within its leg: with a travel time of 4, 1 becomes 1 + 2 * (4 - 1) = 7, where
    // GetPoint again finds p = 1.
    float leg = std::trunc(timer_ / time_);
    float sign = std::fmod(leg, 2.0f) == 0.0f ? 1.0f : -1.0f;
    Vector3 step = transform().TransformDirection((endPoint - startPoint).normalized() * (sign * speed * deltaTime));
    if (obstacle->GetOverlapRatio(step) > overlap) {
      // Same point on the path, opposite direction; the obstacle holds still this frame.
      timer_ += 2.0f * (time_ - (timer_ - time_ * leg));
    } else {
      MoveObstacle(next);
    }
  }
  WrapTimer();
  return timer_;
}

void MovingObstacle::Sync(float value, float deltaTime) {
  // A value from the network that is not a number would poison the timer for good.
  if (!std::isfinite(value) || !std::isfinite(deltaTime)) return;
  timer_ = value;
  if (time_ <= 0.0f || !obstacle) return;
  Vector3 target = GetPoint(value);
  Vector3 current = obstacle->localPosition();
  float distance = (target - current).magnitude();
  if (distance <= 1e-6f) return;
  // Covers at most speed * deltaTime, so a jump in the received timer is caught up gradually.
  MoveObstacle(Vector3::Lerp(current, target, Mathf::Clamp01(deltaTime * speed / distance)));
}

}  // namespace dd
