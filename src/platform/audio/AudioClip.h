#pragma once
#include <memory>
#include <string>
#include <vector>

namespace dd {

// A sound held in memory: float samples in [-1, 1], mono or interleaved stereo.
// Clips never change once made, so the game shares them freely between sources
// through AudioClip::Ptr; the synthesizer makes them at start-up.
class AudioClip {
 public:
  using Ptr = std::shared_ptr<const AudioClip>;

  // Bad input never makes a broken clip: a sample rate below 1 becomes 44100, a channel
  // count other than 1 or 2 becomes 1, a trailing half frame is dropped, and samples
  // that are not finite become 0 and the rest are clamped to [-1, 1].
  AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

  static Ptr Make(std::string name, int sampleRate, int channels, std::vector<float> samples);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  // Frames are samples per channel.
  int frames() const { return static_cast<int>(samples_.size()) / channels_; }
  float length() const { return static_cast<float>(frames()) / static_cast<float>(sampleRate_); }
  const std::vector<float>& samples() const { return samples_; }
  // Channel c (0 or 1) of frame f; a mono clip gives its one channel for both.
  float Sample(int frame, int channel) const {
    return samples_[static_cast<size_t>(frame) * channels_ + (channels_ == 2 ? channel : 0)];
  }

 private:
  std::string name_;
  int sampleRate_;
  int channels_;
  std::vector<float> samples_;
};

}  // namespace dd
