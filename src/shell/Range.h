#pragma once
#include <cstdint>

#include "platform/math/Vector3.h"

namespace dd {

class Random;

// Designer intervals. Bounds are taken as written: min above max is a legal value and
// every operation has a defined result for it. Samplers draw from the engine's shared
// random source, which callers pass in (engine().random()).
struct Range {
  struct Float {
    float min = 0.0f;
    float max = 0.0f;

    float length() const;
    // Uniform between min and max, both ends reachable.
    float random(Random& random) const;
    // t clamped to [0, 1] first.
    float Lerp(float t) const;
    float Clamp(float value) const;
    // Where value lies from min (0) to max (1); never divides by zero.
    float Rate(float value) const;
    // Uniform between min and Lerp(limit), both ends reachable.
    float GetRandom(float limit, Random& random) const;
    bool Contains(float value) const;

    bool operator==(const Float&) const = default;
  };

  struct Int {
    int32_t min = 0;
    int32_t max = 0;

    // Uniform from min to max, both included; computed in 64 bits, so max may be
    // INT32_MAX. Crossed bounds follow the engine's mirrored rule for [min, max + 1).
    int32_t random(Random& random) const;
    // Interpolates in floating point, then rounds halves to even.
    int32_t Lerp(float t) const;
    bool Contains(float value) const;

    bool operator==(const Int&) const = default;
  };

  // The straight segment from min to max (not a box).
  struct Vector3 {
    dd::Vector3 min;
    dd::Vector3 max;

    float length() const;
    dd::Vector3 Lerp(float t) const;
    // A uniformly placed point on the segment.
    dd::Vector3 random(Random& random) const;
  };
};

}  // namespace dd
