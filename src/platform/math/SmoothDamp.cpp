#include "platform/math/SmoothDamp.h"

#include <algorithm>
#include <cmath>

namespace dd {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  if (!(dt > 0.0f)) return current;
  if (!std::isfinite(dt)) {
    velocity = 0.0f;
    return target;
  }
  // With omega = 2 / smoothTime, x(t) = (c + (v + omega c) t) e^(-omega t), c = offset.
  float omega = 2.0f / std::max(1e-4f, smoothTime);
  float offset = current - target;
  float k = velocity + omega * offset;
  float decay = std::exp(-omega * dt);
  velocity = (velocity - omega * k * dt) * decay;
  return target + (offset + k * dt) * decay;
}

// The spring is linear, so the vector forms are the scalar form per component.
Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime, float dt) {
  return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt),
          SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt)};
}

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float dt) {
  return {SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt),
          SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt),
          SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt)};
}

}  // namespace dd
