/*
 * Builds clips whose samples are whole frames of finite values, so that code reading them needs no
 * checks of its own.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace dd {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate >= 1 ? sampleRate : 44100),
      channels_(channels == 2 ? 2 : 1),
      samples_(std::move(samples)) {
  // Seven stereo samples become six; this uses the corrected channel count, not the argument.
  samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
  // Infinities become silence rather than full volume, because the finite test comes before the
  // clamp.
  for (float& s : samples_) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
}

AudioClip::Ptr AudioClip::Make(std::string name, int sampleRate, int channels,
                               std::vector<float> samples) {
  return std::make_shared<const AudioClip>(std::move(name), sampleRate, channels,
                                           std::move(samples));
}

}  // namespace dd
