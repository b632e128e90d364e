/*
 * Turns clips into 16-bit stereo buffers at the output rate and keeps them in a map keyed by clip
 * address, pitch step and loop flag. Get makes one missing buffer on the calling thread; Prepare
 * makes several in parallel and then stores them. Both add to bytes_ and stamp entries from
 * useCounter_, which is the order Evict goes by. The map has no lock: worker threads only run the
 * static Resample and never touch it.
 */
#include "platform/audio/ResampleCache.h"

#include <algorithm>
#include <cmath>
#include <future>

namespace dd {
namespace {

constexpr float kStepsPerOctave = 120.0f;  // a tenth of a semitone

std::int16_t ToInt16(float s) {
  float v = std::clamp(s, -1.0f, 1.0f) * 32767.0f;
  // The cast truncates toward zero, so half a unit is added away from zero to round to nearest on
  // both sides.
  return static_cast<std::int16_t>(v < 0.0f ? v - 0.5f : v + 0.5f);
}

}  // namespace

ResampleCache::ResampleCache(int outputRate, std::size_t byteBudget)
    : outputRate_(outputRate > 0 ? outputRate : 44100), byteBudget_(byteBudget) {}

int ResampleCache::PitchStep(float pitch) {
  if (!std::isfinite(pitch) || pitch <= 0.0f) pitch = 1.0f;
  pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
  // Pitch 1.5 is 70.2 steps above 1, so it becomes step 70 and QuantisePitch gives back about
  // 1.498. Nearby pitches share a step, and so a cache entry.
  return static_cast<int>(std::lround(std::log2(pitch) * kStepsPerOctave));
}

float ResampleCache::QuantisePitch(float pitch) {
  return std::exp2(static_cast<float>(PitchStep(pitch)) / kStepsPerOctave);
}

ResampleCache::Pcm ResampleCache::Resample(const AudioClip& clip, float pitch, int outputRate, bool loop) {
  Pcm out;
  const int inFrames = clip.frames();
  if (inFrames == 0 || outputRate <= 0) return out;
  // Source frames advanced per output frame.
  const double step = static_cast<double>(clip.sampleRate()) * QuantisePitch(pitch) / outputRate;
  // One second at 44100 Hz and pitch 2, played at 44100, has step 2 and gives 22050 frames. The
  // small subtraction keeps a quotient just above a whole number from adding a frame.
  out.frames = std::max(1, static_cast<int>(std::ceil(inFrames / step - 1e-9)));
  out.samples.resize(static_cast<size_t>(out.frames) * 2);
  const float* in = clip.samples().data();
  const int ch = clip.channels();
  std::int16_t* dst = out.samples.data();
  for (int i = 0; i < out.frames; ++i) {
    double pos = i * step;
    int a = std::min(static_cast<int>(pos), inFrames - 1);
    float frac = static_cast<float>(pos - a);
    // The last frame has no right neighbour: a loop blends into frame 0, and a single play holds
    // the last value.
    int b = a + 1 < inFrames ? a + 1 : (loop ? 0 : a);
    const float* fa = in + static_cast<size_t>(a) * ch;
    const float* fb = in + static_cast<size_t>(b) * ch;
    float left = fa[0] + (fb[0] - fa[0]) * frac;
    float right = ch == 2 ? fa[1] + (fb[1] - fa[1]) * frac : left;
    dst[2 * i] = ToInt16(left);
    dst[2 * i + 1] = ToInt16(right);
  }
  return out;
}

ResampleCache::PcmPtr ResampleCache::Get(const AudioClip::Ptr& clip, float pitch, bool loop) {
  if (!clip) return nullptr;
  Key key{clip.get(), PitchStep(pitch), loop};
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    auto pcm = std::make_shared<const Pcm>(Resample(*clip, pitch, outputRate_, loop));
    bytes_ += pcm->samples.size() * sizeof(std::int16_t);
    it = entries_.emplace(key, Entry{clip, std::move(pcm), 0}).first;
  }
  it->second.lastUse = ++useCounter_;
  // This copy keeps the buffer alive for the caller whatever happens to the entry later.
  PcmPtr result = it->second.pcm;
  Evict();
  return result;
}

void ResampleCache::Prepare(const std::vector<Request>& requests) {
  std::vector<std::pair<Key, const Request*>> missing;
  for (const Request& r : requests) {
    if (!r.clip) continue;
    Key key{r.clip.get(), PitchStep(r.pitch), r.loop};
    // Duplicates within the batch are dropped here, since entries_ does not hold them yet;
    // otherwise bytes_ would count a buffer twice.
    bool queued = std::any_of(missing.begin(), missing.end(), [&](const auto& m) { return m.first == key; });
    if (!queued && !entries_.count(key)) missing.emplace_back(key, &r);
  }
  if (missing.empty()) return;
  std::vector<std::future<Pcm>> others;
  // Starts at 1 because the calling thread makes item 0 itself. The tasks hold pointers into
  // requests, which stays valid because every get() below finishes before this method returns.
  for (size_t i = 1; i < missing.size(); ++i)
    others.push_back(std::async(std::launch::async, [r = missing[i].second, rate = outputRate_] {
      return Resample(*r->clip, r->pitch, rate, r->loop);
    }));
  std::vector<Pcm> made;
  const Request& first = *missing[0].second;
  made.push_back(Resample(*first.clip, first.pitch, outputRate_, first.loop));
  for (auto& f : others) made.push_back(f.get());
  for (size_t i = 0; i < missing.size(); ++i) {
    auto pcm = std::make_shared<const Pcm>(std::move(made[i]));
    bytes_ += pcm->samples.size() * sizeof(std::int16_t);
    entries_.emplace(missing[i].first, Entry{missing[i].second->clip, std::move(pcm), ++useCounter_});
  }
  Evict();
}

void ResampleCache::Evict() {
  // Never evicts the entry just used: it has the newest lastUse and goes last.
  while (bytes_ > byteBudget_ && entries_.size() > 1) {
    auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                   [](auto& a, auto& b) { return a.second.lastUse < b.second.lastUse; });
    bytes_ -= oldest->second.pcm->samples.size() * sizeof(std::int16_t);
    entries_.erase(oldest);
  }
}

}  // namespace dd
