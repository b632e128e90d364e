/*
 * Holds one sound's settings and passes playback on to the device, which stores its own handle in
 * voice_. Volume and group changes push a new gain to a playing voice, while pitch, loop and clip
 * only change fields that the device reads when a voice starts. Every call checks device_ first,
 * because a source can outlive its device.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/ResampleCache.h"

namespace dd {

AudioSource::AudioSource(AudioDevice& device) : device_(&device) { device.Register(this); }

AudioSource::~AudioSource() {
  if (!device_) return;
  Stop();
  device_->Unregister(this);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  if (device_ && isPlaying()) device_->ApplyGain(*this, effectiveVolume());
}

void AudioSource::SetPitch(float pitch) {
  if (!std::isfinite(pitch) || pitch <= 0.0f) pitch = 1.0f;
  pitch_ = std::clamp(pitch, ResampleCache::kMinPitch, ResampleCache::kMaxPitch);
}

void AudioSource::SetGroup(int group) {
  group_ = group;
  if (device_ && isPlaying()) device_->ApplyGain(*this, effectiveVolume());
}

bool AudioSource::SetGroup(std::string_view groupName) {
  if (!device_) return false;
  int g = device_->mixer().FindGroup(groupName);
  if (g < 0) return false;
  SetGroup(g);
  return true;
}

void AudioSource::Play() {
  if (!device_) return;
  // Giving up the old voice first means a source holds at most one. With no clip or an empty one,
  // Play() therefore ends as a plain stop.
  device_->StopVoice(*this);
  if (clip_ && clip_->frames() > 0) device_->StartVoice(*this, effectiveVolume());
}

void AudioSource::Stop() {
  if (device_) device_->StopVoice(*this);
}

bool AudioSource::isPlaying() const { return device_ && device_->VoicePlaying(*this); }

float AudioSource::effectiveVolume() const {
  if (!device_) return 0.0f;
  return volume_ * device_->mixer().GroupGain(group_) * device_->masterVolume();
}

}  // namespace dd
