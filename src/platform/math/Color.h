#pragma once
#include <optional>
#include <string_view>

namespace dd {

// Linear RGBA in [0, 1]; a default colour is opaque white so that an unset tint
// leaves art unchanged.
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }

  // t clamped to [0, 1].
  static Color Lerp(Color from, Color to, float t);
  // "RRGGBB" or "RRGGBBAA", with or without a leading '#'; nothing for anything else.
  static std::optional<Color> FromHex(std::string_view hex);

  bool operator==(const Color& o) const = default;
};

}  // namespace dd
