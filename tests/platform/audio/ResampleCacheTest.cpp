/*
 * Checks how clips become 16-bit stereo buffers at the output rate, and how the cache shares and
 * drops those buffers. Resample does the conversion with no cache involved, so its tests compare
 * frame counts and sample values with hand-worked numbers. The cache tests then go through Get and
 * Prepare, using pointer equality to tell a reused buffer from a new one, and entry and byte
 * counts to see what is held. The last test covers the clip type that feeds both.
 */
#include "platform/audio/ResampleCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace dd {
namespace {

// Builds interleaved samples where frame n holds n / frames, so a sample's value tells which
// source position it came from: in a ramp of 100 frames, frame 10 is 0.10. With two channels the
// right one is a constant -0.5 instead, which would show up at once if the channels were mixed or
// swapped.
AudioClip::Ptr Ramp(int frames, int rate, int channels = 1) {
  std::vector<float> s;
  for (int i = 0; i < frames * channels; ++i)
    s.push_back(channels == 2 && i % 2 ? -0.5f : static_cast<float>(i / channels) / frames);
  return AudioClip::Make("ramp", rate, channels, std::move(s));
}

TEST(ResampleCache, LengthFollowsPitchAndRate) {
  struct Case {
    int rate;
    float pitch;
    int frames;
  };
  // The expected count is 1000 * 44100 / (rate * pitch). At 22050 Hz and pitch 2 the two factors
  // cancel out, leaving 1000.
  for (Case c : {Case{44100, 1.0f, 1000}, Case{44100, 2.0f, 500}, Case{44100, 0.5f, 2000}, Case{22050, 1.0f, 2000},
                 Case{22050, 2.0f, 1000}}) {
    auto pcm = ResampleCache::Resample(*Ramp(1000, c.rate), c.pitch, 44100, false);
    EXPECT_EQ(pcm.frames, c.frames) << c.rate << " " << c.pitch;
    // Twice the frame count even though the clip is mono, because the output is stereo.
    EXPECT_EQ(pcm.samples.size(), static_cast<size_t>(c.frames) * 2);
  }
}

TEST(ResampleCache, InterpolatesAndKeepsStereoChannels) {
  // Going from 22050 to 44100 Hz, each output frame advances half a source frame, so output frame
  // 21 reads position 10.5, which is 0.105 on this ramp.
  auto pcm = ResampleCache::Resample(*Ramp(100, 22050), 1.0f, 44100, false);
  // Halfway between ramp samples 10 and 11, in both output channels.
  EXPECT_NEAR(pcm.samples[21 * 2] / 32767.0f, 0.105f, 1e-3f);
  EXPECT_EQ(pcm.samples[21 * 2], pcm.samples[21 * 2 + 1]);
  auto stereo = ResampleCache::Resample(*Ramp(100, 44100, 2), 1.0f, 44100, false);
  EXPECT_NEAR(stereo.samples[50 * 2] / 32767.0f, 0.5f, 1e-3f);
  EXPECT_NEAR(stereo.samples[50 * 2 + 1] / 32767.0f, -0.5f, 1e-3f);
}

TEST(ResampleCache, PitchIsClampedAndQuantised) {
  EXPECT_FLOAT_EQ(ResampleCache::QuantisePitch(1.0f), 1.0f);
  EXPECT_FLOAT_EQ(ResampleCache::QuantisePitch(2.0f), 2.0f);
  EXPECT_FLOAT_EQ(ResampleCache::QuantisePitch(100.0f), ResampleCache::kMaxPitch);
  EXPECT_FLOAT_EQ(ResampleCache::QuantisePitch(0.01f), ResampleCache::kMinPitch);
  // Negative and NaN pitches fall back to normal speed, unlike the merely small 0.01 above, which
  // is raised to the minimum.
  EXPECT_FLOAT_EQ(ResampleCache::QuantisePitch(-1.0f), 1.0f);
  EXPECT_FLOAT_EQ(ResampleCache::QuantisePitch(std::nanf("")), 1.0f);
  // Within a tenth of a semitone.
  EXPECT_NEAR(ResampleCache::QuantisePitch(1.037f), 1.037f, 1.037f * 0.003f);
}

TEST(ResampleCache, ReusesNearbyPitchesAndEvictsPastItsBudget) {
  auto clip = Ramp(1000, 44100);
  // At two channels of two bytes, a buffer takes about 3600 bytes at pitch 1.1, 4000 at 1.0 and
  // 4400 at 0.9. The four made below would need nearly 16000, and dropping the first brings them
  // to about 12000, hence three entries at the end.
  const size_t budget = 13000;  // room for about three buffers of this clip
  ResampleCache cache(44100, budget);
  auto a = cache.Get(clip, 1.1f, false);
  EXPECT_EQ(cache.Get(clip, 1.1001f, false), a);
  EXPECT_NE(cache.Get(clip, 1.1f, true), a);  // looping buffers differ at the seam
  cache.Get(clip, 1.0f, false);
  cache.Get(clip, 0.9f, false);
  EXPECT_LE(cache.bytes(), budget);
  EXPECT_EQ(cache.entries(), 3u);
  // `a` was evicted but is still valid for whoever plays it.
  EXPECT_EQ(a->frames, static_cast<int>(std::ceil(1000 / ResampleCache::QuantisePitch(1.1f))));
  EXPECT_EQ(cache.Get(nullptr, 1.0f, false), nullptr);
}

// Preparing several at once makes what Get would have made, once per buffer: repeats,
// buffers already there and missing clips cost nothing.
TEST(ResampleCache, PrepareMakesTheBuffersGetWouldMake) {
  auto mono = Ramp(900, 22050), stereo = Ramp(700, 44100, 2);
  ResampleCache cache(44100);
  auto kept = cache.Get(mono, 1.0f, true);
  // Five requests add only two buffers: the first is already cached, the fourth repeats the second
  // and the last has no clip. With the one from Get that makes three.
  cache.Prepare({{mono, 1.0f, true}, {stereo, 1.5f, false}, {mono, 0.5f, false}, {stereo, 1.5f, false}, {nullptr}});
  EXPECT_EQ(cache.entries(), 3u);
  EXPECT_EQ(cache.Get(mono, 1.0f, true), kept) << "a buffer already there stays";
  struct Case {
    AudioClip::Ptr clip;
    float pitch;
    bool loop;
  };
  for (const Case& c : {Case{stereo, 1.5f, false}, Case{mono, 0.5f, false}}) {
    auto pcm = cache.Get(c.clip, c.pitch, c.loop);
    ResampleCache::Pcm alone = ResampleCache::Resample(*c.clip, c.pitch, 44100, c.loop);
    EXPECT_EQ(pcm->frames, alone.frames);
    EXPECT_EQ(pcm->samples, alone.samples);
  }
  EXPECT_EQ(cache.entries(), 3u) << "the Gets found what Prepare made";
  EXPECT_EQ(cache.bytes(), (kept->samples.size() +
                            static_cast<size_t>(ResampleCache::Resample(*stereo, 1.5f, 44100, false).frames) * 2 +
                            static_cast<size_t>(ResampleCache::Resample(*mono, 0.5f, 44100, false).frames) * 2) *
                               sizeof(std::int16_t));
}

// A rate of 0 becomes 44100 and five channels become one. Samples are clamped to -1..1, and NaN
// turns into 0 so that it cannot spread through later mixing.
TEST(AudioClip, RepairsBadInput) {
  AudioClip clip("bad", 0, 5, {0.5f, 2.0f, -3.0f, std::nanf("")});
  EXPECT_EQ(clip.sampleRate(), 44100);
  EXPECT_EQ(clip.channels(), 1);
  EXPECT_EQ(clip.samples(), (std::vector<float>{0.5f, 1.0f, -1.0f, 0.0f}));
  // Three samples in two channels hold one whole frame, and the leftover sample is not counted.
  // One frame at 1000 Hz lasts 0.001 s.
  AudioClip odd("odd", 1000, 2, {0.1f, 0.2f, 0.3f});
  EXPECT_EQ(odd.frames(), 1);
  EXPECT_FLOAT_EQ(odd.length(), 0.001f);
}

}  // namespace
}  // namespace dd
