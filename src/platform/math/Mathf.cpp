/*
 * Converts floats to int through one saturating truncation, and wraps, folds or steps scalar
 * values.
 */
#include "platform/math/Mathf.h"

#include <cfenv>

namespace dd::Mathf {

int RoundToInt(float v) {
  // nearbyint follows the current rounding mode, which is round-to-nearest-even
  // unless someone changed it; we never do.
  return TruncToInt(std::nearbyint(static_cast<double>(v)));
}

int CeilToInt(float v) { return TruncToInt(std::ceil(static_cast<double>(v))); }
int FloorToInt(float v) { return TruncToInt(std::floor(static_cast<double>(v))); }

int TruncToInt(double v) {
  // NaN fails both comparisons below and would reach the cast, so it goes first.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

float DeltaAngle(float current, float target) {
  // From 350 to 10 the raw -340 wraps to 20; from 10 to 350 it is 340, then -20.
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float Repeat(float t, float length) {
  if (length == 0.0f) return 0.0f;
  // The clamp absorbs float rounding, so the result can equal length itself.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
  // With length 3, t = 4 folds back to 2.
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

}  // namespace dd::Mathf
