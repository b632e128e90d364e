/*
 * Exercises a SoundEffect that spreads its plays over a pool of sources in turn and draws clip and
 * pitch from a Random the caller passes in. A SilentAudioDevice stands behind the effects that
 * Make builds, so playback time moves when a test calls device.Update, and clip, pitch, volume and
 * gain are read back from the sources. The device is declared ahead of the effect in each test
 * because locals are destroyed in reverse order, which keeps it alive longer than the sources made
 * from it.
 */
#include "audio_text/SoundEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/SilentAudioDevice.h"
#include "platform/engine/Random.h"

namespace dd {
namespace {

// At 1000 samples per second on one channel, 1.0 s becomes 1000 samples, so sample counts read as
// milliseconds.
AudioClip::Ptr Clip(std::string name, float seconds = 1.0f) {
  return AudioClip::Make(std::move(name), 1000, 1, std::vector<float>(static_cast<size_t>(seconds * 1000), 0.0f));
}

std::vector<AudioClip::Ptr> Variants(int n) {
  std::vector<AudioClip::Ptr> clips;
  for (int i = 0; i < n; ++i) clips.push_back(Clip("v" + std::to_string(i)));
  return clips;
}

TEST(SoundEffect, RotatesThroughThePoolStartingAtTheFirstSource) {
  SilentAudioDevice device;
  Random random(3);
  SoundEffect effect = SoundEffect::Make(device, 3, Variants(1), {1.0f, 1.0f});
  // Each play marks its source with its own volume, so the pool shows who played last.
  for (int i = 1; i <= 4; ++i) effect.Play(random, 0.1f * static_cast<float>(i));
  // Plays 1 to 3 mark sources 0 to 2, and the fourth wraps to source 0, replacing 0.1 with 0.4.
  EXPECT_FLOAT_EQ(effect.audioSources[0]->volume(), 0.4f);
  EXPECT_FLOAT_EQ(effect.audioSources[1]->volume(), 0.2f);
  EXPECT_FLOAT_EQ(effect.audioSources[2]->volume(), 0.3f);
  // The index counts plays without wrapping to the pool: it reads 4 here, not 4 % 3 = 1.
  EXPECT_EQ(effect.audioSourceIndex(), 4);
}

TEST(SoundEffect, APlayingSourceIsRestartedNotLeftRunning) {
  SilentAudioDevice device;
  Random random(3);
  SoundEffect effect = SoundEffect::Make(device, 1, Variants(1), {1.0f, 1.0f});
  effect.Play(random);
  device.Update(0.7f);
  effect.Play(random);  // same source, 0.3 s of its first sound left
  // This makes 1.2 s since the first start, past the 1 s clip, so a source still playing must have
  // been restarted.
  device.Update(0.5f);
  EXPECT_TRUE(effect.audioSources[0]->isPlaying());  // the second sound plays in full
  device.Update(0.6f);
  EXPECT_FALSE(effect.audioSources[0]->isPlaying());
}

TEST(SoundEffect, DrawsEveryVariantAndPitchesWithinTheRange) {
  SilentAudioDevice device;
  Random random(11);
  SoundEffect effect = SoundEffect::Make(device, 2, Variants(4), {0.8f, 1.2f});
  std::set<std::string> heard;
  float lowest = 10.0f, highest = 0.0f;
  for (int i = 0; i < 400; ++i) {
    effect.Play(random);
    // Call i lands on source i % 2, since rotation starts at source 0 in a pool of two.
    const AudioSource& s = *effect.audioSources[static_cast<size_t>(i % 2)];
    heard.insert(s.clip()->name());
    lowest = std::min(lowest, s.pitch());
    highest = std::max(highest, s.pitch());
  }
  EXPECT_EQ(heard, (std::set<std::string>{"v0", "v1", "v2", "v3"}));
  EXPECT_GE(lowest, 0.8f);
  EXPECT_LE(highest, 1.2f);
  EXPECT_LT(lowest, 0.85f);  // the range is really used, not one fixed pitch
  EXPECT_GT(highest, 1.15f);
}

TEST(SoundEffect, TheSameSeedPlaysTheSameSequence) {
  auto sequence = [](uint64_t seed) {
    SilentAudioDevice device;
    Random random(seed);
    SoundEffect effect = SoundEffect::Make(device, 1, Variants(3), {0.9f, 1.1f});
    std::vector<std::pair<std::string, float>> out;
    for (int i = 0; i < 20; ++i) {
      effect.Play(random);
      out.emplace_back(effect.audioSources[0]->clip()->name(), effect.audioSources[0]->pitch());
    }
    return out;
  };
  EXPECT_EQ(sequence(5), sequence(5));
  EXPECT_NE(sequence(5), sequence(6));
}

TEST(SoundEffect, WithoutVariantsTheSourceKeepsItsClip) {
  SilentAudioDevice device;
  Random random(1);
  SoundEffect effect = SoundEffect::Make(device, 1, {}, {1.0f, 1.0f});
  auto own = Clip("own");
  // There is no variant to draw, so the clip set here has to survive Play.
  effect.audioSources[0]->SetClip(own);
  effect.Play(random);
  EXPECT_EQ(effect.audioSources[0]->clip(), own);
  EXPECT_TRUE(effect.audioSources[0]->isPlaying());
}

TEST(SoundEffect, PlayWithVolumeSetsItOnTheSourceUsed) {
  SilentAudioDevice device;
  Random random(1);
  SoundEffect effect = SoundEffect::Make(device, 2, Variants(1), {1.0f, 1.0f});
  effect.Play(random, 0.3f);
  effect.Play(random, 0.6f);
  EXPECT_FLOAT_EQ(effect.audioSources[0]->volume(), 0.3f);
  EXPECT_FLOAT_EQ(effect.audioSources[1]->volume(), 0.6f);
  EXPECT_FLOAT_EQ(device.VoiceGain(*effect.audioSources[1]), 0.6f);
}

TEST(SoundEffect, AnEmptyPoolPlaysNothingAndMakeNeverBuildsOne) {
  SilentAudioDevice device;
  Random random(1);
  SoundEffect empty;
  // Clips are present, so the missing sources alone account for nothing being played.
  empty.audioClips = Variants(2);
  empty.Play(random);
  empty.Play(random, 0.5f);
  EXPECT_EQ(empty.audioSourceIndex(), 0);

  // A requested pool of 0 is raised to one source.
  SoundEffect made = SoundEffect::Make(device, 0, Variants(1), {1.0f, 1.0f});
  EXPECT_EQ(made.audioSources.size(), 1u);
}

TEST(SoundEffect, SourcesGoToTheNamedMixerGroup) {
  SilentAudioDevice device;
  int effects = device.mixer().AddGroup("Effects");
  SoundEffect effect = SoundEffect::Make(device, 2, Variants(1), {1.0f, 1.0f});
  EXPECT_EQ(effect.audioSources[0]->group(), effects);
  EXPECT_EQ(effect.audioSources[1]->group(), effects);
}

}  // namespace
}  // namespace dd
