#include "ui/UIScaleManager.h"

#include <algorithm>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasScaler.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "ui/UIOrientationLayout.h"

namespace dd {

void UIScaleManager::Awake() {
  if (!canvasScaler) canvasScaler = gameObject().GetComponent<CanvasScaler>();
  Refresh();
}

float UIScaleManager::MatchFor(int width, int height) const {
  if (width <= 0 || height <= 0) return canvasScaler ? canvasScaler->matchWidthOrHeight() : 0.0f;
  float lo = std::min(minAspect, maxAspect), hi = std::max(minAspect, maxAspect);
  bool wide = UIOrientationLayout::IsLandscape(width, height);
  float a = wide ? float(width) / float(height) : float(height) / float(width);
  a = std::clamp(a, lo, hi);
  // How long the screen is, 0 (squat) to 1 (long). Equal limits would divide by zero:
  // the screen is then simply squat or long.
  float longness = hi - lo <= 0.0f ? (a > lo ? 1.0f : 0.0f) : std::clamp((a - lo) / (hi - lo), 0.0f, 1.0f);
  // Upright the short side is the width (0), sideways the height (1).
  return wide ? longness : 1.0f - longness;
}

Vector2 UIScaleManager::ReferenceFor(int width, int height) const {
  Vector2 portrait = portraitKnown_ ? portraitReference_ : canvasScaler ? canvasScaler->referenceResolution : Vector2{};
  return UIOrientationLayout::IsLandscape(width, height) ? landscapeReference : portrait;
}

bool UIScaleManager::Refresh() {
  const Input* input = engine().services().Get<Input>();
  CanvasScaler* scaler = canvasScaler.get();
  if (!input || !scaler) return false;
  if (!portraitKnown_) {
    portraitReference_ = scaler->referenceResolution;
    portraitKnown_ = true;
  }
  int w = input->screenWidth(), h = input->screenHeight();
  if (w <= 0 || h <= 0) return false;
  lastWidth_ = w;
  lastHeight_ = h;
  scaler->referenceResolution = ReferenceFor(w, h);
  scaler->SetMatchWidthOrHeight(MatchFor(w, h));
  // Fitted now, not at the next frame: screens built right after lay out against it.
  if (auto* canvas = gameObject().GetComponent<Canvas>()) canvas->FitScreen(w, h);
  return true;
}

void UIScaleManager::Update() {
  const Input* input = engine().services().Get<Input>();
  if (input && (input->screenWidth() != lastWidth_ || input->screenHeight() != lastHeight_)) Refresh();
}

}  // namespace dd
