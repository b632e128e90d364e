#pragma once
#include <cstdint>

namespace dd {

// The engine's clocks for the current frame. Scaled values follow timeScale (0 freezes
// them); unscaled ones follow the real frame duration.
struct Time {
  float timeScale = 1.0f;
  float deltaTime = 0.0f;          // scaled; the fixed step while inside FixedUpdate
  float unscaledDeltaTime = 0.0f;
  double time = 0.0;               // scaled seconds since start
  double unscaledTime = 0.0;
  float fixedDeltaTime = 1.0f / 120.0f;
  float maximumDeltaTime = 1.0f / 3.0f;  // a long stall never becomes one huge step
  int maxFixedStepsPerFrame = 12;
  int64_t frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace dd
