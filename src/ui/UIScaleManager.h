#pragma once
#include "platform/engine/Component.h"
#include "platform/math/Vector2.h"

namespace dd {

class CanvasScaler;

// Picks the canvas's width-or-height match from the screen's aspect ratio: match the
// short side on long screens (16:9 and beyond), the long side on squat ones (4:3 and
// below), blended in between, so the canvas is never smaller than its reference.
// Upright screens use the scaler's own reference (what the screens were drawn for);
// sideways screens use `landscapeReference`, so that their canvas is laid out to the
// shorter side instead of shrinking the upright layout into it. The screen is
// measured again whenever the window's size changes; a 0 x 0 drawable (minimised) is
// skipped and keeps the last match.
class UIScaleManager : public Component {
 public:
  // None: the scaler on the same object.
  Ref<CanvasScaler> canvasScaler;
  float minAspect = 1.3333334f;
  float maxAspect = 1.7777778f;
  // 900 units tall keeps every screen's tallest panel whole, and a 1280 x 720 window
  // draws it at 0.8 pixels a unit.
  Vector2 landscapeReference{1600, 900};

  // The match for a screen of this size (long side / short side decides).
  float MatchFor(int width, int height) const;
  // The reference resolution for a screen of this size.
  Vector2 ReferenceFor(int width, int height) const;
  // Measures the screen now; false (nothing changed) when it is 0 x 0 or unknown.
  bool Refresh();

 protected:
  void Awake() override;
  void Start() override { Refresh(); }
  void Update() override;

 private:
  int lastWidth_ = 0;
  int lastHeight_ = 0;
  bool portraitKnown_ = false;
  Vector2 portraitReference_;
};

}  // namespace dd
