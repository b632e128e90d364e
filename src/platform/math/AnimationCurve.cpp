/*
 * Evaluates a keyed curve by finding the two keys around a time and blending them with a cubic
 * Hermite. The constructor cleans the keys once, so Evaluate normally just confirms they are still
 * finite and ordered before searching them. The factories go through that constructor too, so
 * their end times may come in either order.
 */
#include "platform/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace dd {

namespace {

bool Usable(const Keyframe& k) { return std::isfinite(k.time) && std::isfinite(k.value); }
bool Earlier(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Stable, so keys sharing a time keep their authored order (a deliberate jump).
void Clean(std::vector<Keyframe>& keys) {
  std::erase_if(keys, [](const Keyframe& k) { return !Usable(k); });
  std::stable_sort(keys.begin(), keys.end(), Earlier);
}

bool IsClean(const std::vector<Keyframe>& keys) {
  return std::all_of(keys.begin(), keys.end(), Usable) && std::is_sorted(keys.begin(), keys.end(), Earlier);
}

float Segment(const Keyframe& a, const Keyframe& b, float t) {
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  float dt = b.time - a.time;  // > 0: the caller picks a segment that strictly contains t
  float s = (t - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  // At s = 0 the weights are 1, 0, 0, 0 and at s = 1 they are 0, 0, 1, 0, so the curve meets both
  // keys. Tangents are per unit of time, hence the dt factor below.
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

float EvaluateClean(const std::vector<Keyframe>& keys, float t) {
  if (keys.empty()) return 0.0f;
  if (!std::isfinite(t) || t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The returns above ensure this is neither the first key nor the end. With keys at 0, 1, 1 and
  // 2, t = 1 takes the second key at 1 as its left side.
  auto right = std::upper_bound(keys.begin(), keys.end(), t,
                                [](float time, const Keyframe& k) { return time < k.time; });
  return Segment(*(right - 1), *right, t);
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) { Clean(keys); }

float AnimationCurve::Evaluate(float t) const {
  if (IsClean(keys)) return EvaluateClean(keys, t);
  std::vector<Keyframe> copy = keys;
  Clean(copy);
  return EvaluateClean(copy, t);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  float slope = t1 == t0 ? 0.0f : (v1 - v0) / (t1 - t0);
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  return AnimationCurve({{t0, v, 0, 0}, {t1, v, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

}  // namespace dd
