#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Ref.h"
#include "platform/math/AnimationCurve.h"

namespace dd {

class RectTransform;

// The turning of the prize wheel: it speeds up over the acceleration time, runs at
// full speed, brakes over the last `braking.length` degrees and stops exactly on the
// distance it was given, ticking once per `soundEffect.offset` degrees travelled.
//
// Every spin ends: a distance of 0 stops at once, and the wheel never turns slower
// than `minimumSpeed`, so a braking curve that falls to 0, a curve that starts at 0 or
// a speed of 0 still bring it to its stop.
class SpinAnimation {
 public:
  struct Acceleration {
    AnimationCurve curve = AnimationCurve::Linear(0, 0.2f, 1, 1);
    float time = 0.5f;  // seconds
  };
  struct Braking {
    float length = 360.0f;  // degrees
    AnimationCurve curve = AnimationCurve::Linear(0, 1, 1, 0);
  };
  struct SoundEffect {
    std::vector<std::unique_ptr<AudioSource>> audioSources;
    // Pitch over the spin, 0 at its start and 1 at its end.
    AnimationCurve pitch = AnimationCurve::Constant(0, 1, 1);
    float offset = 45.0f;  // degrees between two ticks
  };

  // The wheel's rectangle; it turns clockwise about the screen's normal.
  Ref<RectTransform> transform;
  float speed = 720.0f;  // degrees per second at full speed
  float minimumSpeed = 30.0f;
  Acceleration acceleration;
  Braking braking;
  SoundEffect soundEffect;

  // Turns the wheel at once to `rotation` degrees; nothing left to turn.
  void Init(float rotation);
  // Turns `distance` more degrees, then calls `callback` (at once for 0 or less).
  void Play(float distance, std::function<void()> callback);
  // One frame of `dt` seconds.
  void Update(float dt);

  bool playing() const { return distance_ > 0; }
  float rotation() const { return rotation_; }
  float distance() const { return distance_; }
  int ticks() const { return ticks_; }

 private:
  float AccelerationFactor(float dt);
  float BrakingFactor() const;
  void Tick(float step);
  void Turn(float degrees);

  float rotation_ = 0;
  float distance_ = 0;
  float timer_ = 0;
  std::function<void()> callback_;
  // The ticks: degrees since the last, travelled and total of this spin.
  float tickDelta_ = 0, travelled_ = 0, length_ = 0;
  size_t tickIndex_ = 0;
  int ticks_ = 0;
};

}  // namespace dd
