#pragma once
// Scalar helpers with the conventions the game's designers expect of an engine.
#include <algorithm>
#include <cmath>
#include <limits>

namespace dd::Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = 0.017453292f;
inline constexpr float Rad2Deg = 57.29578f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float Epsilon = 1.17549435e-38f;

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
inline float InverseLerp(float a, float b, float v) {
  return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

// Rounds halves to the even neighbour: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2.
inline float Round(float v) { return std::nearbyint(v); }
// The *ToInt conversions saturate at the int range and give 0 for NaN, where a bare
// cast would be undefined behaviour.
int RoundToInt(float v);
int CeilToInt(float v);
int FloorToInt(float v);
// Float to 32-bit int truncating toward zero.
int TruncToInt(double v);

// Shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
float Repeat(float t, float length);
float PingPong(float t, float length);
float MoveTowards(float current, float target, float maxDelta);

}  // namespace dd::Mathf
