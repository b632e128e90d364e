#pragma once
#include <functional>

#include "platform/engine/Component.h"

namespace dd {

// A turn's time limit. Counts down in scaled game time after every frame's updates, so
// a paused game (time scale 0) freezes it, and calls its action once when it runs out.
// A time of 0 or less never runs out.
class Timer : public Component {
 public:
  float timer = 0.0f;              // seconds left
  std::function<void()> callback;  // the expiry action

  void Init(float value, std::function<void()> action);
  // Disarms: no action, no time left.
  void Release();

 protected:
  void LateUpdate() override;
};

}  // namespace dd
