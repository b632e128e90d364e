/*
 * Turns a wheel through a given distance frame by frame and reports when it arrives. Play stores
 * the distance and the callback; each Update then scales the speed by the acceleration and braking
 * curves, passes the step to Tick for the sound and to Turn for the rectangle, and takes it off
 * the distance left. That remaining distance also serves as the running flag: at 0, Update does
 * nothing.
 */
#include "ui/SpinAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Quaternion.h"

namespace dd {

void SpinAnimation::Init(float rotation) {
  // A spin still running is dropped here without its callback being called.
  distance_ = 0;
  callback_ = nullptr;
  rotation_ = std::fmod(rotation, 360.0f);
  Turn(0);
}

void SpinAnimation::Play(float distance, std::function<void()> callback) {
  timer_ = 0;
  tickDelta_ = 0;
  travelled_ = 0;
  tickIndex_ = 0;
  length_ = std::max(0.0f, distance);
  distance_ = std::isfinite(distance) ? std::max(0.0f, distance) : 0.0f;
  callback_ = std::move(callback);
  if (distance_ > 0) return;
  // Nothing to turn: the spin is over before it began.
  auto done = std::move(callback_);
  callback_ = nullptr;
  if (done) done();
}

void SpinAnimation::Update(float dt) {
  if (distance_ <= 0 || !(dt > 0)) return;
  float factor = AccelerationFactor(dt) * BrakingFactor();
  // The floor is at least 1 degree a second even with a minimumSpeed of 0, so the distance keeps
  // shrinking whatever the curves return.
  float step = std::max(factor * speed, std::max(minimumSpeed, 1.0f)) * dt;
  if (!std::isfinite(step)) step = distance_;
  Tick(std::min(step, distance_));
  if (step >= distance_) {
    Turn(distance_);
    distance_ = 0;
    // The callback is moved out and the member cleared before the call, so the callback may start
    // the next spin with Play.
    auto done = std::move(callback_);
    callback_ = nullptr;
    if (done) done();
    return;
  }
  Turn(step);
  distance_ -= step;
}

float SpinAnimation::AccelerationFactor(float dt) {
  if (!(acceleration.time > 0)) return acceleration.curve.Evaluate(1);
  if (timer_ < acceleration.time) {
    timer_ += dt;
    return acceleration.curve.Evaluate(std::min(1.0f, timer_ / acceleration.time));
  }
  return acceleration.curve.Evaluate(1);
}

float SpinAnimation::BrakingFactor() const {
  // With a braking length of 360 and 90 degrees left, the curve is read at 0.75.
  if (braking.length > 0 && distance_ < braking.length) return braking.curve.Evaluate(1 - distance_ / braking.length);
  return braking.curve.Evaluate(0);
}

void SpinAnimation::Tick(float step) {
  tickDelta_ += step;
  travelled_ += step;
  if (!(soundEffect.offset > 0) || tickDelta_ < soundEffect.offset) return;
  // At most one tick a frame: a fast wheel ticks at the frame rate, not faster.
  tickDelta_ -= soundEffect.offset;
  ++ticks_;
  if (soundEffect.audioSources.empty()) return;
  AudioSource* source = soundEffect.audioSources[tickIndex_ % soundEffect.audioSources.size()].get();
  ++tickIndex_;
  if (!source) return;
  source->Stop();
  source->SetPitch(soundEffect.pitch.Evaluate(length_ > 0 ? 1 - travelled_ / length_ : 1));
  source->Play();
}

void SpinAnimation::Turn(float degrees) {
  rotation_ = std::fmod(rotation_ + degrees, 360.0f);
  if (RectTransform* t = transform.get()) t->transform().SetLocalRotation(Quaternion::Euler(0, 0, -rotation_));
}

}  // namespace dd
