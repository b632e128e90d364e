/*
 * Turns a screen size into pixels per canvas unit, remembering the last result.
 */
#include "platform/canvas/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace dd {

void CanvasScaler::SetMatchWidthOrHeight(float value) {
  // NaN would slip through the clamp, so it is caught first.
  match_ = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

float CanvasScaler::ComputeScale(int screenWidth, int screenHeight) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
  if (screenWidth <= 0 || screenHeight <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0)
    return last_;
  float logWidth = std::log2(float(screenWidth) / referenceResolution.x);
  float logHeight = std::log2(float(screenHeight) / referenceResolution.y);
  // 1600 x 600 against 800 x 600 gives logs 1 and 0; match 0.5 yields 2^0.5, about 1.41.
  last_ = std::exp2(logWidth + (logHeight - logWidth) * match_);
  return last_;
}

}  // namespace dd
