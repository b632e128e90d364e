#pragma once
#include "table/Effect.h"

namespace dd {

// An effect that gives itself back to the pool `delay` seconds of physics time after
// each activation.
class AutoRemoveEffect : public Effect {
 public:
  explicit AutoRemoveEffect(float delay = 1.0f) : delay(delay) {}

  float delay;

  float timer() const { return timer_; }

 protected:
  void OnEnable() override { timer_ = 0.0f; }
  // Counted on physics steps so the lifetime does not depend on the frame rate.
  void FixedUpdate() override;

  float timer_ = 0.0f;
};

}  // namespace dd
