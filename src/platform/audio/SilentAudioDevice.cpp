/*
 * Imitates playback with a countdown per voice instead of sound. StartVoice fills a slot and gives
 * the source its index and a fresh token; Advance runs the time down and zeroes the token at the
 * end, which makes the source read as stopped. No clock is read, so results depend only on the
 * calls and the times passed in.
 */
#include "platform/audio/SilentAudioDevice.h"

#include "platform/audio/ResampleCache.h"

namespace dd {

SilentAudioDevice::SilentAudioDevice(int outputRate)
    : outputRate_(outputRate > 0 ? outputRate : 44100) {}

SilentAudioDevice::~SilentAudioDevice() = default;

const SilentAudioDevice::Slot* SilentAudioDevice::SlotOf(const AudioSource& source) const {
  const auto& v = VoiceOf(source);
  // A source without a voice has slot -1 and leaves here, so its zero token is never compared with
  // that of a free slot.
  if (v.slot < 0 || v.slot >= static_cast<int>(slots_.size())) return nullptr;
  const Slot& s = slots_[v.slot];
  return s.token == v.token ? &s : nullptr;
}

void SilentAudioDevice::StartVoice(AudioSource& source, float gain) {
  int free = 0;
  while (free < static_cast<int>(slots_.size()) && slots_[free].token != 0) ++free;
  if (free == static_cast<int>(slots_.size())) slots_.emplace_back();
  Slot& s = slots_[free];
  s.token = nextToken_++;
  s.loop = LoopOf(source);
  // Same length as the resampled buffer a real device would play.
  s.remaining = static_cast<double>(source.clip()->length()) /
                ResampleCache::QuantisePitch(PitchOf(source));
  s.gain = gain;
  VoiceOf(source) = {free, s.token};
}

void SilentAudioDevice::StopVoice(AudioSource& source) {
  if (SlotOf(source)) slots_[VoiceOf(source).slot].token = 0;
  VoiceOf(source) = {};
}

bool SilentAudioDevice::VoicePlaying(const AudioSource& source) const {
  return SlotOf(source) != nullptr;
}

void SilentAudioDevice::ApplyGain(AudioSource& source, float gain) {
  if (SlotOf(source)) slots_[VoiceOf(source).slot].gain = gain;
}

float SilentAudioDevice::VoiceGain(const AudioSource& source) const {
  const Slot* s = SlotOf(source);
  return s ? s->gain : 0.0f;
}

void SilentAudioDevice::Advance(float unscaledDt) {
  for (Slot& s : slots_) {
    // Looping voices skip the countdown, so only StopVoice frees their slots.
    if (s.token == 0 || s.loop) continue;
    s.remaining -= unscaledDt;
    if (s.remaining <= 0.0) s.token = 0;
  }
}

}  // namespace dd
