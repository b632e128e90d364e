#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace dd {

// A mono float buffer that sounds are drawn into: additive notes (sine partials with
// their own decays, pitch glide) and filtered noise bursts. With `wrap` on, anything
// running past the end continues at the start, which is how music loops are made
// seamless: the loop point is just another point of one continuous signal.
class SynthBuffer {
 public:
  struct Partial {
    float ratio = 1.0f;  // frequency multiple of the note
    float amp = 1.0f;
    float decay = 0.0f;  // seconds for the partial to fall to 1/e; 0 = no own decay
  };
  struct Note {
    float start = 0.0f;  // seconds
    float duration = 0.2f;
    float freq = 440.0f;
    float amp = 0.5f;
    float attack = 0.003f;
    float decay = 0.0f;    // whole-note 1/e time; 0 = sustained
    float release = 0.01f; // linear fade at the end of `duration`
    float glide = 0.0f;    // octaves per second
    std::vector<Partial> partials;  // empty = a plain sine
  };
  enum class Filter { Low, Band, High };
  struct Noise {
    float start = 0.0f;
    float duration = 0.05f;
    float amp = 0.5f;
    float attack = 0.0005f;
    float decay = 0.01f;  // 1/e time; 0 = sustained until the release
    float release = 0.005f;
    Filter filter = Filter::Band;
    float cutoff = 2000.0f;     // Hz at the start
    float cutoffEnd = 0.0f;     // Hz at the end (0 = same as cutoff)
    float resonance = 1.0f;     // Q
    std::uint32_t seed = 1;
  };

  SynthBuffer(int sampleRate, float seconds, bool wrap = false);
  SynthBuffer(int sampleRate, int frames, bool wrap);

  int sampleRate() const { return rate_; }
  int frames() const { return static_cast<int>(data_.size()); }
  const std::vector<float>& data() const { return data_; }

  void AddNote(const Note& note);
  void AddNoise(const Noise& noise);
  // Scales so that the loudest sample is `peak` (nothing happens to silence).
  void Normalize(float peak);
  float Peak() const;
  AudioClip::Ptr ToClip(std::string name) const;

 private:
  size_t WrapIndex(long index) const;
  float Envelope(float t, float duration, float attack, float release) const;

  int rate_;
  bool wrap_;
  std::vector<float> data_;
};

}  // namespace dd
