/*
 * Drives a SoundTrack through its fades and checks stage, timer, level and what each layer sounds
 * like at the device. Play starts the layers silent and raises them, Stop lowers them and then
 * halts them, and engine frames move the level in between. Tests set fadeTime before Play and then
 * step engine and device together, mostly with game time stopped to show that fades run on
 * unscaled time. Layers can be put into sources directly or arrive later through Await.
 */
#include "audio_text/SoundTrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <vector>

#include "platform/audio/SilentAudioDevice.h"
#include "platform/engine/Engine.h"

namespace dd {
namespace {

// A music track of two looping layers on a silent device, in a paused engine so that
// only unscaled time can move a fade.
struct TrackHarness {
  TrackHarness() {
    engine.services().Provide<AudioDevice>(&device);
    engine.SetTimeScale(0.0f);
    track = &engine.CreateGameObject("Music").AddComponent<SoundTrack>();
    // One clip serves both layers; it lasts 1 s and has to loop, as fades here run up to 2 s.
    auto clip = AudioClip::Make("layer", 1000, 1, std::vector<float>(1000, 0.0f));
    for (int i = 0; i < 2; ++i) {
      auto source = device.CreateSource();
      source->SetClip(clip);
      source->SetLoop(true);
      track->sources.push_back(std::move(source));
    }
  }
  void Step(float seconds, int frames) {
    for (int i = 0; i < frames; ++i) {
      engine.Frame(seconds);
      device.Update(seconds);
    }
  }
  bool AllPlaying() const { return track->sources[0]->isPlaying() && track->sources[1]->isPlaying(); }
  // Not the opposite of AllPlaying: with one layer running, both are false.
  bool NonePlaying() const { return !track->sources[0]->isPlaying() && !track->sources[1]->isPlaying(); }
  // What a listener hears from each layer.
  std::vector<float> Heard() const {
    return {device.VoiceGain(*track->sources[0]), device.VoiceGain(*track->sources[1])};
  }

  // Declared before the engine so that it outlives the track and its sources, which live in the
  // engine.
  SilentAudioDevice device;
  Engine engine{Engine::Options{.seed = 1}};
  SoundTrack* track = nullptr;
};

TEST(SoundTrack, FadesInFromSilenceOnUnscaledTimeWhilePaused) {
  TrackHarness h;
  h.track->fadeTime = 2.0f;
  h.track->Play();
  EXPECT_TRUE(h.AllPlaying());
  EXPECT_EQ(h.track->stage(), SoundTrack::Stage::FadeIn);
  // The timer holds time left, not time elapsed: a full 2 s at level 0.
  EXPECT_FLOAT_EQ(h.track->timer(), 2.0f);
  EXPECT_FLOAT_EQ(h.track->sources[0]->volume(), 0.0f);

  h.Step(0.5f, 1);
  EXPECT_NEAR(h.track->level(), 0.25f, 1e-5f);
  EXPECT_EQ(h.Heard(), (std::vector<float>{h.track->level(), h.track->level()}));
  h.Step(0.5f, 2);
  EXPECT_NEAR(h.track->level(), 0.75f, 1e-5f);
  h.Step(0.5f, 1);
  EXPECT_EQ(h.track->stage(), SoundTrack::Stage::None);
  EXPECT_FLOAT_EQ(h.track->level(), 1.0f);
  EXPECT_EQ(h.Heard(), (std::vector<float>{1.0f, 1.0f}));
  EXPECT_TRUE(h.AllPlaying());
}

// Music made on another thread may arrive after the track was asked to play, or after
// it was stopped again: it joins the fade where it is, or waits silent.
TEST(SoundTrack, LayersThatArriveLateJoinTheFadeOrStaySilent) {
  for (bool stoppedBefore : {false, true}) {
    SilentAudioDevice device;
    Engine engine{Engine::Options{.seed = 1}};
    engine.services().Provide<AudioDevice>(&device);
    auto& track = engine.CreateGameObject("Music").AddComponent<SoundTrack>();
    track.fadeTime = 1.0f;
    std::promise<std::vector<AudioClip::Ptr>> made;
    track.Await(made.get_future().share(), "Music");
    EXPECT_TRUE(track.waiting());
    EXPECT_TRUE(track.sources.empty());
    track.Play();
    // The fade runs on without any layers, reaching 0.5.
    engine.Frame(0.5f);
    if (stoppedBefore) track.Stop();
    auto clip = AudioClip::Make("layer", 1000, 1, std::vector<float>(1000, 0.0f));
    // Fulfilled between frames, so the next frame finds the clips ready and turns them into
    // sources.
    made.set_value({clip, clip});
    engine.Frame(0.25f);
    device.Update(0.25f);
    EXPECT_FALSE(track.waiting());
    ASSERT_EQ(track.sources.size(), 2u) << stoppedBefore;
    for (auto& source : track.sources) {
      EXPECT_TRUE(source->loop());
      EXPECT_EQ(source->isPlaying(), !stoppedBefore) << stoppedBefore;
      if (!stoppedBefore) {
        // 0.5 s before and 0.25 s after the arrival make 0.75 of the 1 s fade; a late layer does
        // not start a fade of its own.
        EXPECT_NEAR(device.VoiceGain(*source), 0.75f, 1e-5f);
      }
    }
  }
}

TEST(SoundTrack, FadesOutThenStopsTheLayers) {
  TrackHarness h;
  h.track->fadeTime = 1.0f;
  h.track->Play();
  h.Step(0.25f, 4);
  ASSERT_EQ(h.track->stage(), SoundTrack::Stage::None);

  h.track->Stop();
  EXPECT_EQ(h.track->stage(), SoundTrack::Stage::FadeOut);
  EXPECT_FLOAT_EQ(h.track->timer(), 1.0f);
  h.Step(0.25f, 1);
  EXPECT_NEAR(h.track->level(), 0.75f, 1e-5f);
  EXPECT_TRUE(h.AllPlaying());  // still heard while it fades
  h.Step(0.25f, 3);
  EXPECT_EQ(h.track->stage(), SoundTrack::Stage::None);
  EXPECT_TRUE(h.NonePlaying());
  EXPECT_FLOAT_EQ(h.track->sources[1]->volume(), 0.0f);
}

TEST(SoundTrack, ReversingMidFadeContinuesFromTheLevelHeard) {
  TrackHarness h;
  h.track->fadeTime = 2.0f;
  h.track->Play();
  h.Step(0.5f, 1);  // a quarter of the way in
  h.track->Stop();
  // No jump to full volume before falling: the fade out starts at a quarter.
  EXPECT_NEAR(h.track->timer(), 0.5f, 1e-5f);
  // 0.25 s remain of a 2 s fade, so the level is 0.25 / 2 = 0.125.
  h.Step(0.25f, 1);
  EXPECT_NEAR(h.track->level(), 0.125f, 1e-5f);
  h.Step(0.25f, 1);
  EXPECT_TRUE(h.NonePlaying());
}

TEST(SoundTrack, PlayDuringFadeOutRestartsFromTheBeginningAtSilence) {
  TrackHarness h;
  h.track->fadeTime = 1.0f;
  h.track->Play();
  h.Step(0.25f, 4);
  h.track->Stop();
  h.Step(0.25f, 1);
  // Unlike Stop, Play does not carry on from the current level: it drops from 0.75 to 0 and takes
  // the full 1 s again.
  h.track->Play();
  EXPECT_EQ(h.track->stage(), SoundTrack::Stage::FadeIn);
  EXPECT_FLOAT_EQ(h.track->timer(), 1.0f);
  EXPECT_FLOAT_EQ(h.track->level(), 0.0f);
  EXPECT_TRUE(h.AllPlaying());
}

TEST(SoundTrack, ZeroOrBrokenFadeTimeIsInstantAndNeverNaN) {
  // NaN fails every ordered comparison, so a plain test for zero or less would let it through, and
  // an infinite fade would never end.
  for (float fade : {0.0f, -1.0f, NAN, INFINITY}) {
    SCOPED_TRACE(fade);
    TrackHarness h;
    h.track->fadeTime = fade;
    h.track->Play();
    EXPECT_EQ(h.track->stage(), SoundTrack::Stage::None);
    EXPECT_FLOAT_EQ(h.track->level(), 1.0f);
    EXPECT_EQ(h.Heard(), (std::vector<float>{1.0f, 1.0f}));
    h.Step(0.1f, 1);
    EXPECT_FLOAT_EQ(h.track->level(), 1.0f);

    h.track->Stop();
    EXPECT_EQ(h.track->stage(), SoundTrack::Stage::None);
    EXPECT_TRUE(h.NonePlaying());
    EXPECT_FALSE(std::isnan(h.track->level()));
  }
}

TEST(SoundTrack, FadeTimeDroppedToZeroMidFadeFinishesIt) {
  TrackHarness h;
  h.track->fadeTime = 2.0f;
  h.track->Play();
  h.Step(0.5f, 1);
  // A change to fadeTime counts even during a fade, so the next frame has to finish it instead of
  // dividing by zero.
  h.track->fadeTime = 0.0f;
  h.Step(0.1f, 1);
  EXPECT_EQ(h.track->stage(), SoundTrack::Stage::None);
  EXPECT_FLOAT_EQ(h.track->level(), 1.0f);
}

}  // namespace
}  // namespace dd
