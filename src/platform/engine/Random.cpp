/*
 * Produces a 64-bit pseudo-random stream and shapes it into floats, integers, directions, points
 * and rotations. Every draw goes through NextU64 and advances the same four-word state, so
 * changing how many draws a method takes shifts all later results for a given seed. For instance,
 * insideUnitSphere takes three draws, while an integer Range with equal bounds takes none.
 */
#include "platform/engine/Random.h"

#include <algorithm>

#include <cmath>
#include <random>

#include "platform/math/Mathf.h"

namespace dd {

// Advances x through the reference, so successive calls differ. The mixing is one-to-one, so Seed
// gets four distinct words even from seed 0 and never the all-zero state, which would yield only
// zeros.
static uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// k must be 1 to 63, because shifting a 64-bit value by 64 is undefined.
static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

void Random::Seed(uint64_t seed) {
  for (auto& s : state_) s = SplitMix(seed);
}

uint64_t Random::EntropySeed() {
  std::random_device device;
  return (static_cast<uint64_t>(device()) << 32) ^ device();
}

uint64_t Random::NextU64() {
  // The result comes from the state as it was before this step.
  uint64_t result = Rotl(state_[1] * 5, 7) * 9;
  uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 45);
  return result;
}

float Random::value() {
  // 24 random bits over 2^24 - 1 steps, so that 0 and 1 are both reachable.
  constexpr uint32_t kSteps = (1u << 24) - 1;
  // Keeps the top 24 bits; all ones gives 16777215 / 16777215 = 1.
  uint32_t bits = static_cast<uint32_t>(NextU64() >> 40);
  return static_cast<float>(static_cast<double>(bits) / kSteps);
}

float Random::Range(float a, float b) {
  // a + (b - a) * u rounds twice: at u = 1 it can land one float step beyond b
  // (-10 to -3.7 gives -3.69999981). Clamping keeps every other draw as it was.
  float r = a + (b - a) * value();
  return std::clamp(r, std::min(a, b), std::max(a, b));
}

int Random::Range(int a, int b) {
  if (a == b) return a;
  int64_t lo = a, hi = b;
  if (lo < hi) {
    uint64_t span = static_cast<uint64_t>(hi - lo);
    return static_cast<int>(lo + static_cast<int64_t>(NextU64() % span));
  }
  // Range(5, 2) has span 3 and subtracts 0, 1 or 2, giving 5, 4 or 3 but never 2.
  uint64_t span = static_cast<uint64_t>(lo - hi);
  return static_cast<int>(lo - static_cast<int64_t>(NextU64() % span));
}

Vector3 Random::onUnitSphere() {
  // Uniform on the sphere: z uniform in [-1, 1] and a uniform azimuth.
  double z = 2.0 * (NextU64() >> 11) * (1.0 / 9007199254740992.0) - 1.0;
  // The shift leaves 53 bits, which a double holds exactly; dividing by 2^53 gives a value in [0,
  // 1).
  double phi = 2.0 * 3.14159265358979323846 * (NextU64() >> 11) * (1.0 / 9007199254740992.0);
  double r = std::sqrt(std::max(0.0, 1.0 - z * z));
  return {static_cast<float>(r * std::cos(phi)), static_cast<float>(r * std::sin(phi)), static_cast<float>(z)};
}

Vector3 Random::insideUnitSphere() {
  // Volume grows with the cube of the radius: a draw of 0.125 gives radius 0.5, which encloses one
  // eighth of the ball.
  float radius = std::cbrt(value());
  return onUnitSphere() * radius;
}

Vector2 Random::insideUnitCircle() {
  // Area grows with the square, so a draw of 0.25 gives radius 0.5, which encloses a quarter of
  // the disc.
  float radius = std::sqrt(value());
  float angle = value() * 2.0f * Mathf::PI;
  return {radius * std::cos(angle), radius * std::sin(angle)};
}

Quaternion Random::rotationUniform() {
  // Shoemake's method: uniform over SO(3).
  double u1 = (NextU64() >> 11) * (1.0 / 9007199254740992.0);
  double u2 = (NextU64() >> 11) * (1.0 / 9007199254740992.0);
  double u3 = (NextU64() >> 11) * (1.0 / 9007199254740992.0);
  double a = std::sqrt(1.0 - u1), b = std::sqrt(u1);
  double t2 = 2.0 * 3.14159265358979323846 * u2, t3 = 2.0 * 3.14159265358979323846 * u3;
  return Quaternion{static_cast<float>(a * std::sin(t2)), static_cast<float>(a * std::cos(t2)),
                    static_cast<float>(b * std::sin(t3)), static_cast<float>(b * std::cos(t3))}
      .normalized();
}

}  // namespace dd
