/*
 * Mixes notes and noise bursts into one mono float buffer. AddNote sums table-lookup sine
 * oscillators, while AddNoise runs a seeded random generator through a state-variable filter; both
 * add to what data_ already holds, so sounds can overlap. Envelope shapes their edges and
 * per-sample factors supply the decays. Nothing is clipped while mixing, so Normalize belongs
 * after the last sound and before ToClip.
 */
#include "platform/audio/SynthBuffer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace dd {
namespace {

constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;

// One period of a sine, with a guard point so interpolation never wraps. Immutable once
// built; a table lookup is several times cheaper than std::sin and synthesis runs at
// start-up.
const std::array<float, kTableSize + 1>& SineTable() {
  static const auto table = [] {
    std::array<float, kTableSize + 1> t{};
    for (int i = 0; i <= kTableSize; ++i)
      t[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kTableSize));
    return t;
  }();
  return table;
}

// phase in [0, 1)
float Sine(const std::array<float, kTableSize + 1>& table, float phase) {
  float x = phase * kTableSize;
  int i = static_cast<int>(x);
  float f = x - static_cast<float>(i);
  return table[i] + (table[i + 1] - table[i]) * f;
}

// Returns the factor that, applied once per sample, brings a level to 1/e after the given seconds:
// 0.01 s at 44100 Hz is 441 samples, so about 0.9977. Zero seconds gives 1, meaning no decay.
float DecayPerSample(float seconds, int rate) {
  return seconds > 0.0f ? std::exp(-1.0f / (seconds * static_cast<float>(rate))) : 1.0f;
}

}  // namespace

SynthBuffer::SynthBuffer(int sampleRate, float seconds, bool wrap)
    : SynthBuffer(sampleRate, static_cast<int>(std::lround(seconds * sampleRate)), wrap) {}

// At least one frame is kept, so the modulus in WrapIndex is never zero.
SynthBuffer::SynthBuffer(int sampleRate, int frames, bool wrap)
    : rate_(sampleRate), wrap_(wrap), data_(static_cast<size_t>(std::max(frames, 1)), 0.0f) {}

// The remainder of a negative number is negative or zero in C++, so n is added before the second
// remainder: index -1 in 100 frames gives 99.
size_t SynthBuffer::WrapIndex(long index) const {
  long n = static_cast<long>(data_.size());
  return static_cast<size_t>(((index % n) + n) % n);
}

float SynthBuffer::Envelope(float t, float duration, float attack, float release) const {
  float e = attack > 0.0f && t < attack ? t / attack : 1.0f;
  float left = duration - t;
  if (release > 0.0f && left < release) e *= std::max(0.0f, left / release);
  return e;
}

void SynthBuffer::AddNote(const Note& note) {
  if (note.partials.empty()) {
    Note sine = note;
    sine.partials = {Partial{}};
    AddNote(sine);
    return;
  }
  const auto& table = SineTable();
  const long first = std::lround(note.start * rate_);
  long count = std::lround(note.duration * rate_);
  // Without wrap the note is cut at the buffer's end, but Envelope still gets the full duration,
  // so a cut note can lose its release fade.
  if (!wrap_) count = std::min<long>(count, frames() - first);
  if (count <= 0 || (!wrap_ && first < 0)) return;
  const float glideStep = std::exp2(note.glide / static_cast<float>(rate_));
  const float glideEnd = std::exp2(note.glide * note.duration);
  struct Osc {
    float amp, env, envStep, inc, phase;
  };
  std::vector<Osc> osc;
  for (const Partial& p : note.partials) {
    // inc is in cycles per sample, so 0.5 is the Nyquist limit, tested at the glide's highest
    // pitch: its end when rising, its start when falling. This also lets the single subtraction
    // below bring the phase back under 1.
    float inc = note.freq * p.ratio / static_cast<float>(rate_);
    // Partials above the Nyquist frequency would alias into odd low tones.
    if (inc * std::max(1.0f, glideEnd) >= 0.5f) continue;
    osc.push_back({p.amp, 1.0f, DecayPerSample(p.decay, rate_), inc, 0.0f});
  }
  const float noteStep = DecayPerSample(note.decay, rate_);
  const float invRate = 1.0f / static_cast<float>(rate_);
  float noteEnv = note.amp;
  float glide = 1.0f;
  size_t index = WrapIndex(first);
  for (long i = 0; i < count; ++i) {
    float v = 0.0f;
    for (Osc& o : osc) {
      v += o.amp * o.env * Sine(table, o.phase);
      o.phase += o.inc * glide;
      if (o.phase >= 1.0f) o.phase -= 1.0f;
      o.env *= o.envStep;
    }
    float t = static_cast<float>(i) * invRate;
    data_[index] += v * noteEnv * Envelope(t, note.duration, note.attack, note.release);
    if (++index == data_.size()) index = 0;
    noteEnv *= noteStep;
    glide *= glideStep;
  }
}

void SynthBuffer::AddNoise(const Noise& noise) {
  const long first = std::lround(noise.start * rate_);
  long count = std::lround(noise.duration * rate_);
  if (!wrap_) count = std::min<long>(count, frames() - first);
  if (count <= 0 || (!wrap_ && first < 0)) return;
  // Zero would stay zero through every xorshift step, so it is replaced by 1.
  std::uint32_t state = noise.seed ? noise.seed : 1;
  const float step = DecayPerSample(noise.decay, rate_);
  const float endCut = noise.cutoffEnd > 0.0f ? noise.cutoffEnd : noise.cutoff;
  // The cutoff moves by an equal ratio per sample and reaches endCut on the last one: 400 to 1600
  // Hz passes 800 Hz halfway.
  const float sweep = count > 1 ? std::pow(endCut / noise.cutoff, 1.0f / (count - 1)) : 1.0f;
  const float damp = 1.0f / std::max(0.5f, noise.resonance);
  float cutoff = noise.cutoff;
  float env = noise.amp;
  float low = 0.0f, band = 0.0f, f = 0.0f;
  size_t index = WrapIndex(first);
  // The state-variable filter is stable up to about a fifth of the sample rate.
  auto Coefficient = [this](float hz) {
    return 2.0f * std::sin(std::numbers::pi_v<float> * std::min(hz, 0.2f * rate_) / rate_);
  };
  for (long i = 0; i < count; ++i) {
    // xorshift32: deterministic per seed, so every start-up makes the same sounds.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    float white = static_cast<float>(state) / 2147483648.0f - 1.0f;
    if (i == 0 || sweep != 1.0f) f = Coefficient(cutoff);
    // The order matters: low uses the previous sample's band, high uses the new low, and band then
    // takes in the new high.
    low += f * band;
    float high = white - low - damp * band;
    band += f * high;
    float out = noise.filter == Filter::Low ? low : (noise.filter == Filter::Band ? band : high);
    float t = static_cast<float>(i) / rate_;
    data_[index] += out * env * Envelope(t, noise.duration, noise.attack, noise.release);
    if (++index == data_.size()) index = 0;
    env *= step;
    cutoff *= sweep;
  }
}

float SynthBuffer::Peak() const {
  float peak = 0.0f;
  for (float s : data_) peak = std::max(peak, std::abs(s));
  return peak;
}

void SynthBuffer::Normalize(float peak) {
  float current = Peak();
  // Silence has no peak to divide by.
  if (current <= 0.0f) return;
  float k = peak / current;
  for (float& s : data_) s *= k;
}

AudioClip::Ptr SynthBuffer::ToClip(std::string name) const {
  return AudioClip::Make(std::move(name), rate_, 1, data_);
}

}  // namespace dd
