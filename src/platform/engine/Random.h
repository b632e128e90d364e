#pragma once
#include <cstdint>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace dd {

// The engine's shared pseudo-random source (xoshiro256**). One per engine; the game
// never seeds it, the engine does: from entropy, or from --seed for repeatable runs.
class Random {
 public:
  explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
  void Seed(uint64_t seed);
  static uint64_t EntropySeed();

  uint64_t NextU64();
  // Uniform in [a, b] with both ends reachable; a > b draws between them too.
  float Range(float a, float b);
  // Uniform in [a, b): a when a == b. Crossed bounds (a > b) draw from (b, a], the
  // mirror of the usual interval, so the result is always defined. Computed in 64 bits
  // so that the widest int bounds never overflow.
  int Range(int a, int b);
  // Uniform in [0, 1], both ends included.
  float value();
  Vector3 insideUnitSphere();
  Vector3 onUnitSphere();
  Vector2 insideUnitCircle();
  Quaternion rotationUniform();

 private:
  uint64_t state_[4];
};

}  // namespace dd
