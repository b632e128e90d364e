#pragma once
#include "ui/UIAnimation.h"

namespace dd {

// A UIAnimation that runs for `time` seconds and applies its progress 0..1 every
// frame. Kinds choose their clock: menus animate on real time so a paused game still
// pops its buttons, while things tied to play follow the game's scaled time.
class UITimedAnimation : public UIAnimation {
 public:
  float time = 0.25f;

  // Restarts from progress 0, applied at once so the first drawn frame is the start pose.
  void Play(Callback callback = {}) override;
  float timer() const { return timer_; }

 protected:
  void Update() override;
  virtual void Apply(float progress) = 0;
  // Real (unscaled) time unless a kind says otherwise.
  virtual bool usesUnscaledTime() const { return true; }

 private:
  float timer_ = 0.0f;
};

}  // namespace dd
