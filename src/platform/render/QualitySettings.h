#pragma once

namespace dd {

// What one quality level turns on. The designer's target is 60 frames a second on the
// lowest device the level is meant for:
//   0  no shadows, no MSAA, no specular or rim (flat, fastest)
//   1  no shadows, no MSAA
//   2  shadows 1024, hardware 2x2 PCF
//   3  shadows 1024, 3x3 PCF, MSAA 2x
//   4  shadows 2048, 3x3 PCF, MSAA 2x
//   5  shadows 2048, 5x5 PCF, MSAA 4x (softest; costly on software GL)
//   6  shadows 2048, 3x3 PCF, MSAA 4x (the engine's default level)
// Levels outside 0-6 are clamped.
struct QualitySettings {
  int level = 6;
  bool shadows = true;
  int shadowMapSize = 2048;
  int pcfRadius = 1;     // taps per side = 2 * radius + 1, each a bilinear 2x2 compare
  int msaaSamples = 4;   // 1 = off
  bool specular = true;  // specular and rim highlights

  static QualitySettings ForLevel(int level);
};

}  // namespace dd
