#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace dd {

// Pitch is played by resampling the whole clip once, at play time, into the device's
// format (16-bit interleaved stereo). Pitches are quantised to a tenth of a semitone
// so that a random pitch per play reuses a handful of buffers per clip; the cache
// drops the least recently used buffers past its byte budget (a voice that is still
// playing one keeps it alive through its own shared_ptr).
class ResampleCache {
 public:
  struct Pcm {
    std::vector<std::int16_t> samples;  // interleaved stereo
    int frames = 0;
  };
  using PcmPtr = std::shared_ptr<const Pcm>;

  static constexpr float kMinPitch = 0.25f;
  static constexpr float kMaxPitch = 4.0f;

  explicit ResampleCache(int outputRate, std::size_t byteBudget = 64u << 20);

  // The pitch actually played: clamped to [kMinPitch, kMaxPitch] and quantised; a pitch
  // that is not a positive finite number plays at 1.
  static float QuantisePitch(float pitch);
  // Linear-interpolated resampling. A looping clip interpolates across its end into its
  // start, so the loop point does not click.
  static Pcm Resample(const AudioClip& clip, float pitch, int outputRate, bool loop);

  PcmPtr Get(const AudioClip::Ptr& clip, float pitch, bool loop);

  struct Request {
    AudioClip::Ptr clip;
    float pitch = 1.0f;
    bool loop = false;
  };
  // Makes every buffer the requests will Get, the missing ones side by side on several
  // cores: the music layers at start-up are long and independent.
  void Prepare(const std::vector<Request>& requests);
  std::size_t bytes() const { return bytes_; }
  std::size_t entries() const { return entries_.size(); }

 private:
  using Key = std::tuple<const AudioClip*, int, bool>;
  struct Entry {
    AudioClip::Ptr clip;  // keeps the key's address from being reused
    PcmPtr pcm;
    std::uint64_t lastUse = 0;
  };
  static int PitchStep(float pitch);
  void Evict();

  int outputRate_;
  std::size_t byteBudget_;
  std::size_t bytes_ = 0;
  std::uint64_t useCounter_ = 0;
  std::map<Key, Entry> entries_;
};

}  // namespace dd
