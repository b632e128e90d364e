#include "ui/UIScaleManager.h"

#include <algorithm>

#include "platform/canvas/CanvasScaler.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"

namespace dd {

void UIScaleManager::Awake() {
  if (!canvasScaler) canvasScaler = gameObject().GetComponent<CanvasScaler>();
  Refresh();
}

float UIScaleManager::MatchFor(int width, int height) const {
  if (width <= 0 || height <= 0) return canvasScaler ? canvasScaler->matchWidthOrHeight() : 0.0f;
  float lo = std::min(minAspect, maxAspect), hi = std::max(minAspect, maxAspect);
  float a = std::clamp(float(height) / float(width), lo, hi);
  // Equal limits would divide by zero: the screen is then simply squat or tall.
  if (hi - lo <= 0.0f) return a > lo ? 0.0f : 1.0f;
  return std::clamp(1.0f - (a - lo) / (hi - lo), 0.0f, 1.0f);
}

bool UIScaleManager::Refresh() {
  const Input* input = engine().services().Get<Input>();
  CanvasScaler* scaler = canvasScaler.get();
  if (!input || !scaler) return false;
  int w = input->screenWidth(), h = input->screenHeight();
  if (w <= 0 || h <= 0) return false;
  lastWidth_ = w;
  lastHeight_ = h;
  scaler->SetMatchWidthOrHeight(MatchFor(w, h));
  return true;
}

void UIScaleManager::Update() {
  const Input* input = engine().services().Get<Input>();
  if (input && (input->screenWidth() != lastWidth_ || input->screenHeight() != lastHeight_)) Refresh();
}

}  // namespace dd
