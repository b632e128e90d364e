#include "match/Timer.h"

#include "platform/engine/Engine.h"

namespace dd {

void Timer::Init(float value, std::function<void()> action) {
  timer = value;
  callback = std::move(action);
}

void Timer::Release() {
  callback = nullptr;
  timer = 0.0f;
}

void Timer::LateUpdate() {
  if (!(timer > 0.0f)) return;
  timer -= engine().time().deltaTime;
  if (timer > 0.0f) return;
  // The action usually arms the next turn's limit: run a copy so it may replace ours.
  std::function<void()> action = callback;
  if (action) action();
}

}  // namespace dd
