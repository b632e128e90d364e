#pragma once
#include "platform/engine/Component.h"

namespace dd {

class CanvasScaler;

// Picks the canvas's width-or-height match from the screen's aspect ratio: match the
// height on squat screens (4:3 and below), the width on tall ones (16:9 and above).
// The screen is measured again whenever the window's size changes; a 0 x 0 drawable
// (minimised) is skipped and keeps the last match.
class UIScaleManager : public Component {
 public:
  // None: the scaler on the same object.
  Ref<CanvasScaler> canvasScaler;
  float minAspect = 1.3333334f;
  float maxAspect = 1.7777778f;

  // The match for a screen of this size (height / width decides).
  float MatchFor(int width, int height) const;
  // Measures the screen now; false (nothing changed) when it is 0 x 0 or unknown.
  bool Refresh();

 protected:
  void Awake() override;
  void Start() override { Refresh(); }
  void Update() override;

 private:
  int lastWidth_ = 0;
  int lastHeight_ = 0;
};

}  // namespace dd
