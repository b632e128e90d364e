/*
 * Checks that a device without output still behaves like one that plays: sources start, last as
 * long as their clip and stop. Time passes only through Update, so the tests step it by hand and
 * run without waiting. With nothing to listen to, loudness is read from VoiceGain, which combines
 * the source, group and master volumes. Further tests cover opening a device with output turned
 * off, starting several sources at once and using a source after its device is gone.
 */
#include "platform/audio/SilentAudioDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace dd {
namespace {

// The low default rate keeps clips small: one second is 1000 samples. Only the length matters for
// most tests here, not the sound.
AudioClip::Ptr Tone(float seconds, int rate = 1000) {
  return AudioClip::Make("tone", rate, 1,
                         std::vector<float>(static_cast<size_t>(seconds * rate), 0.5f));
}

// Steps the device in slices of dt, as frames would. The small margin absorbs rounding in the
// running sum, which could otherwise add one more step at the end.
void Advance(AudioDevice& d, float seconds, float dt = 0.01f) {
  for (float t = 0; t < seconds - 1e-6f; t += dt) d.Update(dt);
}

struct SilentFixture : ::testing::Test {
  // Declared before the source so that it is destroyed after it. The opposite order has a test of
  // its own below.
  SilentAudioDevice device;
  std::unique_ptr<AudioSource> source = device.CreateSource();
  void SetUp() override { source->SetClip(Tone(1.0f)); }
};

TEST(AudioDeviceOpen, HeadlessGivesSilentDeviceAndOneLogLine) {
  std::vector<std::string> lines;
  auto device = AudioDevice::Open(false, [&](const std::string& l) { lines.push_back(l); });
  ASSERT_TRUE(device);
  EXPECT_FALSE(device->hasDevice());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("muted"), std::string::npos);
  auto s = device->CreateSource();
  s->SetClip(Tone(0.1f));
  s->Play();
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(SilentFixture, PlaysForTheClipLengthOverPitch) {
  struct Case {
    float pitch;
    float seconds;
  };
  for (Case c : {Case{1.0f, 1.0f}, Case{2.0f, 0.5f}, Case{0.5f, 2.0f}}) {
    source->SetPitch(c.pitch);
    source->Play();
    // Looks 0.05 s before and after the expected end, which leaves room for the step size: at
    // pitch 2 the source must still play at 0.45 s and be done by 0.55 s.
    Advance(device, c.seconds - 0.05f);
    EXPECT_TRUE(source->isPlaying()) << c.pitch;
    Advance(device, 0.1f);
    EXPECT_FALSE(source->isPlaying()) << c.pitch;
  }
}

TEST_F(SilentFixture, PlayRestartsStopCutsAndLoopKeepsGoing) {
  source->Play();
  Advance(device, 0.8f);
  source->Play();  // from the start again: a full second left
  // 1.6 s have passed since the first Play, more than the clip lasts, so it can still be playing
  // only if the second Play rewound it.
  Advance(device, 0.8f);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  source->SetLoop(true);
  source->Play();
  // Five times the clip's length, so the loop has to wrap repeatedly.
  Advance(device, 5.0f, 0.1f);
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  // No clip, or an empty one: nothing plays.
  source->SetClip(nullptr);
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  source->SetClip(AudioClip::Make("empty", 44100, 1, {}));
  source->Play();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(SilentFixture, HeardGainIsVolumeTimesGroupTimesMasterAndAppliesAtOnce) {
  int music = device.mixer().AddGroup("Music");
  ASSERT_TRUE(source->SetGroup("Music"));
  // A failed lookup returns false and leaves the source in the group it had, as the next check
  // shows.
  EXPECT_FALSE(source->SetGroup("NoSuchGroup"));
  EXPECT_EQ(source->group(), music);
  source->SetLoop(true);
  source->SetVolume(0.5f);
  source->Play();
  EXPECT_FLOAT_EQ(device.VoiceGain(*source), 0.5f);
  source->SetVolume(0.8f);  // mid-sound, as a fade does every frame
  EXPECT_FLOAT_EQ(device.VoiceGain(*source), 0.8f);
  device.mixer().TransitionTo({"Quiet", {{"Music", 0.0f}}}, 2.0f);
  device.Update(1.0f);
  // One of two seconds takes the group from 1.0 to 0.5, and 0.8 * 0.5 is 0.4.
  EXPECT_NEAR(device.VoiceGain(*source), 0.4f, 1e-5f);
  device.SetMasterVolume(0.0f);
  EXPECT_FLOAT_EQ(device.VoiceGain(*source), 0.0f);
  source->SetVolume(1.0f);  // a fade still running under master 0 stays silent
  EXPECT_FLOAT_EQ(device.VoiceGain(*source), 0.0f);
  EXPECT_FLOAT_EQ(source->effectiveVolume(), 0.0f);
  device.SetMasterVolume(1.0f);
  // No Update ran since the halfway point, so the group is still at 0.5. The volume set while
  // master was 0 was kept and counts now: 1.0 * 0.5 * 1.0.
  EXPECT_NEAR(device.VoiceGain(*source), 0.5f, 1e-5f);
}

TEST_F(SilentFixture, PlayTogetherStartsEveryLayer) {
  std::array<std::unique_ptr<AudioSource>, 3> layers;
  std::vector<AudioSource*> ptrs;
  for (auto& l : layers) {
    l = device.CreateSource();
    l->SetClip(Tone(2.0f));
    ptrs.push_back(l.get());
  }
  // A null entry in the list must be skipped without keeping the real layers from starting.
  ptrs.push_back(nullptr);
  device.PlayTogether(ptrs);
  for (auto& l : layers) EXPECT_TRUE(l->isPlaying());
}

// The inner scope destroys the device while the orphan is still playing. From then on its calls
// must do nothing and report failure, without reaching for the device that is gone.
TEST(SilentAudioDevice, SourcesThatOutliveTheirDeviceGoQuiet) {
  std::unique_ptr<AudioSource> orphan;
  {
    SilentAudioDevice device;
    orphan = device.CreateSource();
    orphan->SetClip(Tone(1.0f));
    orphan->Play();
    // A source destroyed while playing frees its voice.
    auto shortLived = device.CreateSource();
    shortLived->SetClip(Tone(1.0f));
    shortLived->Play();
  }
  EXPECT_FALSE(orphan->isPlaying());
  orphan->Play();
  orphan->SetVolume(0.3f);
  EXPECT_FALSE(orphan->isPlaying());
  EXPECT_FALSE(orphan->SetGroup("Music"));
}

}  // namespace
}  // namespace dd
