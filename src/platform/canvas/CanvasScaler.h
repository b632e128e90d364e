#pragma once
#include "platform/engine/Component.h"
#include "platform/math/Vector2.h"

namespace dd {

// How big a canvas unit is on screen. With a reference resolution the canvas is laid
// out as if the screen had that size: matching width (0) keeps the reference width,
// matching height (1) keeps the reference height, in between blends the two on a log
// scale so that one axis doubling counts as much as the other halving.
class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{800.0f, 600.0f};
  float scaleFactor = 1.0f;  // ConstantPixelSize only

  float matchWidthOrHeight() const { return match_; }
  // Clamped to [0, 1].
  void SetMatchWidthOrHeight(float value);

  // Pixels per canvas unit on this screen; the
  // last good value while the screen is 0 x 0 (minimised).
  float ComputeScale(int screenWidth, int screenHeight) const;

 private:
  float match_ = 0.0f;
  mutable float last_ = 1.0f;
};

}  // namespace dd
