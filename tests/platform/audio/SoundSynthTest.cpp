#include "platform/audio/SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace dd {
namespace {

float Rms(const AudioClip& c) {
  double sum = 0;
  for (float s : c.samples()) sum += double(s) * s;
  return static_cast<float>(std::sqrt(sum / std::max<size_t>(1, c.samples().size())));
}

// Sign changes per second: a rough brightness measure (a click is bright, a knock dull).
float ZeroCrossingRate(const AudioClip& c) {
  int n = 0;
  for (size_t i = 1; i < c.samples().size(); ++i)
    if ((c.samples()[i - 1] < 0) != (c.samples()[i] < 0)) ++n;
  return n / c.length();
}

float PeakTime(const AudioClip& c) {
  auto it = std::max_element(c.samples().begin(), c.samples().end(),
                             [](float a, float b) { return std::abs(a) < std::abs(b); });
  return static_cast<float>(it - c.samples().begin()) / c.sampleRate();
}

void ExpectUsable(const AudioClip& c, float minSeconds, float maxSeconds) {
  SCOPED_TRACE(c.name());
  EXPECT_GE(c.length(), minSeconds);
  EXPECT_LE(c.length(), maxSeconds);
  float peak = 0;
  for (float s : c.samples()) peak = std::max(peak, std::abs(s));
  EXPECT_LE(peak, 1.0f);
  EXPECT_GT(peak, 0.2f);
  EXPECT_GT(Rms(c), 0.01f);
  // Ends in silence, so nothing clicks when a one-shot finishes.
  EXPECT_LT(std::abs(c.samples().back()), 0.02f);
}

TEST(SoundSynth, GameSoundsComeInEnumOrderAndAreShortAudibleAndUnclipped) {
  auto sounds = SoundSynth::GameSounds();
  ASSERT_EQ(sounds.size(), 11u);
  for (size_t i = 0; i < sounds.size(); ++i) {
    EXPECT_EQ(sounds[i]->name(), SoundSynth::GameSoundNames()[i]);
    ExpectUsable(*sounds[i], 0.03f, 2.0f);
  }
  EXPECT_EQ(sounds[1]->name(), "Hit");
  EXPECT_EQ(sounds[10]->name(), "Confetti");
}

TEST(SoundSynth, ImpactsAreImmediateAndClicksBrighterThanKnocks) {
  auto checkers = SoundSynth::CheckerHits();
  auto rails = SoundSynth::RailHits();
  ASSERT_GE(checkers.size(), 3u);
  ASSERT_GE(rails.size(), 2u);
  float dullestClick = 1e9f, brightestKnock = 0;
  for (const auto& c : checkers) {
    ExpectUsable(*c, 0.02f, 0.25f);
    EXPECT_LT(PeakTime(*c), 0.01f) << c->name();  // an impact is heard when it happens
    dullestClick = std::min(dullestClick, ZeroCrossingRate(*c));
  }
  for (const auto& c : rails) {
    ExpectUsable(*c, 0.05f, 0.4f);
    EXPECT_LT(PeakTime(*c), 0.02f) << c->name();
    brightestKnock = std::max(brightestKnock, ZeroCrossingRate(*c));
  }
  EXPECT_GT(dullestClick, brightestKnock);
  // Variants differ, so repeated hits do not sound machine-gunned.
  EXPECT_NE(checkers[0]->samples(), checkers[1]->samples());
  for (const auto& c : SoundSynth::DiceSounds()) ExpectUsable(*c, 0.03f, 1.0f);
  ExpectUsable(*SoundSynth::CameraWhoosh(), 0.2f, 1.0f);
  ExpectUsable(*SoundSynth::UiClick(), 0.01f, 0.1f);
}

// Where nothing is heard the music is silence, but a silent device still plays each
// clip for its length: the stand-ins must be the real layers in all but their sound.
TEST(SoundSynth, SilentMusicLayersAreTheMusicInAllButTheSound) {
  auto music = SoundSynth::MusicLayers();
  auto silent = SoundSynth::SilentMusicLayers();
  ASSERT_EQ(silent.size(), music.size());
  for (size_t i = 0; i < music.size(); ++i) {
    SCOPED_TRACE(music[i]->name());
    EXPECT_EQ(silent[i]->name(), music[i]->name());
    EXPECT_EQ(silent[i]->sampleRate(), music[i]->sampleRate());
    EXPECT_EQ(silent[i]->channels(), music[i]->channels());
    EXPECT_EQ(silent[i]->frames(), music[i]->frames());
    EXPECT_EQ(Rms(*silent[i]), 0.0f);
  }
}

TEST(SoundSynth, MusicLayersShareOneLengthAndLoopSeamlessly) {
  auto layers = SoundSynth::MusicLayers();
  ASSERT_EQ(layers.size(), 3u);
  for (const auto& l : layers) {
    SCOPED_TRACE(l->name());
    EXPECT_FLOAT_EQ(l->length(), layers[0]->length());
    // A whole number of output frames, so the layers never drift apart over loops.
    EXPECT_EQ(44100 % l->sampleRate(), 0);
    EXPECT_GE(l->length(), 16.0f);
    EXPECT_LE(l->length(), 30.0f);
    const auto& s = l->samples();
    float peak = 0, maxStep = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      peak = std::max(peak, std::abs(s[i]));
      if (i) maxStep = std::max(maxStep, std::abs(s[i] - s[i - 1]));
    }
    EXPECT_LE(peak, 0.5f);  // three layers summed stay below full scale
    EXPECT_GT(Rms(*l), 0.01f);
    // Across the loop point the wave moves no more than it does anywhere inside.
    EXPECT_LE(std::abs(s.front() - s.back()), maxStep);
  }
}

TEST(SoundSynth, IsDeterministicAndAllHasEveryClipByName) {
  EXPECT_EQ(SoundSynth::GameSounds()[4]->samples(), SoundSynth::GameSounds()[4]->samples());
  auto all = SoundSynth::All();
  for (auto name : SoundSynth::GameSoundNames()) EXPECT_TRUE(all.count(std::string(name)));
  for (auto name :
       {"CheckerHit1", "RailHit1", "DiceRoll", "CameraWhoosh", "UiClick", "MusicPads", "MusicBass", "MusicMelody"})
    EXPECT_TRUE(all.count(name)) << name;
}

}  // namespace
}  // namespace dd
