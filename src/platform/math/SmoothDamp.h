#pragma once
// A critically damped spring easing a value towards a moving target, for cameras and
// UI that must follow without oscillating.
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace dd {

// Advances `current` by dt seconds towards `target`, reaching it in roughly
// `smoothTime`. `velocity` is the spring's state: keep it between calls. The step is
// the exact solution of the spring, so the path does not depend on the frame rate;
// from rest it approaches the target without overshooting. No speed cap. smoothTime
// is floored at 1e-4; a dt that is <= 0 or NaN changes nothing; an infinite dt lands
// on the target at rest.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime, float dt);
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float dt);

}  // namespace dd
