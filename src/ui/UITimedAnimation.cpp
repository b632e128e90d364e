#include "ui/UITimedAnimation.h"

#include <utility>

#include "platform/engine/Engine.h"

namespace dd {

void UITimedAnimation::Play(Callback callback) {
  UIAnimation::Play(std::move(callback));
  timer_ = time;
  Apply(0.0f);
}

void UITimedAnimation::Update() {
  if (!isPlaying()) return;
  if (timer_ <= 0.0f) {
    // A zero-length animation still ends on its final pose.
    if (time <= 0.0f) Apply(1.0f);
    Complete();
    return;
  }
  const Time& clock = engine().time();
  timer_ -= usesUnscaledTime() ? clock.unscaledDeltaTime : clock.deltaTime;
  // The last frame may overshoot 1 slightly; curves hold their last key there.
  Apply(1.0f - timer_ / time);
}

}  // namespace dd
