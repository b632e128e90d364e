#pragma once
#include <functional>

#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace dd::test {

// A headless game scene stepped as a person would play it: frames of a phone's 30 a
// second until something holds, and taps on a button's middle through the input queue.
inline constexpr float kSceneFrame = 1.0f / 30.0f;

inline bool StepUntil(Engine& engine, const std::function<bool()>& done, float seconds) {
  for (int i = 0; i < static_cast<int>(seconds / kSceneFrame); ++i) {
    if (done()) return true;
    engine.Frame(kSceneFrame);
  }
  return done();
}

// Down and up on the middle, then two frames: one for the press, one for what it opened.
inline void Tap(Engine& engine, Input& input, const Component& c) {
  auto corners = RectTransform::Ensure(c.gameObject()).GetWorldCorners();
  Vector2 p{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  input.Push(InputEvent::Down(0, p));
  input.Push(InputEvent::Up(0, p));
  engine.Frame(kSceneFrame);
  engine.Frame(kSceneFrame);
}

}  // namespace dd::test
