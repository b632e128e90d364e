#include "shell/Range.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Random.h"
#include "platform/math/Mathf.h"

namespace dd {

float Range::Float::length() const { return std::fabs(max - min); }

float Range::Float::random(Random& random) const { return random.Range(min, max); }

float Range::Float::Lerp(float t) const {
  // The product rounds, so at t = 1 the sum can pass max by a float step; the result
  // stays between the bounds, which are both reached exactly.
  const float value = min + (max - min) * Mathf::Clamp01(t);
  return std::clamp(value, std::min(min, max), std::max(min, max));
}

float Range::Float::Clamp(float value) const {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

float Range::Float::Rate(float value) const {
  if (value <= min) return 0.0f;
  if (value >= max) return 1.0f;
  // Only reached with min < value < max, so the width is never zero here.
  return Mathf::Clamp01(std::fabs(value - min) / std::fabs(max - min));
}

float Range::Float::GetRandom(float limit, Random& random) const {
  return random.Range(min, Lerp(limit));
}

bool Range::Float::Contains(float value) const { return value <= max && value >= min; }

int32_t Range::Int::random(Random& random) const {
  // The draw is [min, max + 1) with the upper end excluded, as the engine's integer
  // range does it, but in 64 bits: max + 1 does not fit 32 bits when max is INT32_MAX.
  const int64_t lo = min;
  const int64_t hi = static_cast<int64_t>(max) + 1;
  if (lo == hi) return min;
  if (lo < hi) {
    const uint64_t span = static_cast<uint64_t>(hi - lo);
    return static_cast<int32_t>(lo + static_cast<int64_t>(random.NextU64() % span));
  }
  const uint64_t span = static_cast<uint64_t>(lo - hi);
  return static_cast<int32_t>(lo - static_cast<int64_t>(random.NextU64() % span));
}

int32_t Range::Int::Lerp(float t) const {
  // Double holds every 32-bit value and every difference of two exactly, so the widest
  // bounds neither overflow nor lose the ends.
  const double width = static_cast<double>(max) - static_cast<double>(min);
  // A NaN t would make the cast undefined; treat it as the start.
  const double u = std::isnan(t) ? 0.0 : Mathf::Clamp01(t);
  const double value = static_cast<double>(min) + width * u;
  return static_cast<int32_t>(std::nearbyint(value));
}

bool Range::Int::Contains(float value) const {
  // In double so that large bounds are compared exactly rather than rounded to float.
  const double v = value;
  return v <= static_cast<double>(max) && v >= static_cast<double>(min);
}

float Range::Vector3::length() const { return dd::Vector3::Distance(min, max); }

dd::Vector3 Range::Vector3::Lerp(float t) const { return dd::Vector3::Lerp(min, max, t); }

dd::Vector3 Range::Vector3::random(Random& random) const { return Lerp(random.value()); }

}  // namespace dd
