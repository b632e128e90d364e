#include "platform/audio/SdlAudioDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace dd {
namespace {

// A machine with no sound card and no sound server is told apart without asking SDL,
// which would probe ALSA for tens of milliseconds only to fail; any sign of an output
// (or a driver chosen by hand) still goes to SDL.
TEST(AudioOutput, IsTriedOnlyWhereSoundCouldComeOut) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> env;
    std::set<std::string> paths;
    bool possible;
  };
  const Case cases[] = {
      {"nothing at all", {}, {}, false},
      {"a driver chosen by hand", {{"SDL_AUDIODRIVER", "disk"}}, {}, true},
      {"an empty driver variable", {{"SDL_AUDIODRIVER", ""}}, {}, false},
      {"a sound card", {}, {"/dev/snd"}, true},
      {"a PulseAudio server", {{"XDG_RUNTIME_DIR", "/run/user/7"}}, {"/run/user/7/pulse/native"}, true},
      {"a PipeWire server", {{"XDG_RUNTIME_DIR", "/run/user/7"}}, {"/run/user/7/pipewire-0"}, true},
      {"a runtime folder without a server", {{"XDG_RUNTIME_DIR", "/run/user/7"}}, {"/run/user/7"}, false},
      {"a remote PulseAudio server", {{"PULSE_SERVER", "tcp:host"}}, {}, true},
  };
  for (const Case& c : cases) {
    auto env = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    auto exists = [&](const std::string& path) { return c.paths.count(path) > 0; };
    EXPECT_EQ(AudioDevice::OutputPossible(env, exists), c.possible) << c.what;
  }
}

bool MixerMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("libSDL2_mixer") != std::string::npos) return true;
  return false;
}

// SDL_mixer and its codec chains are mapped only when a device opens, so a start with no
// sound output never loads them. In a child, so that what other tests opened is not seen.
TEST(SdlAudioDevice, TheMixerLibraryIsOpenedWithTheDeviceOnly) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    if (MixerMapped()) _exit(2);
    std::string why;
    auto device = SdlAudioDevice::TryOpen(&why);
    if (!device) _exit(3);
    _exit(MixerMapped() ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Without the mixer library no device opens: the reason names it, and the audio system
// is left as it was (a later open with the real library still works).
TEST(SdlAudioDevice, WithoutTheMixerLibraryNoDeviceOpensAndTheReasonSaysWhy) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  std::string why;
  EXPECT_EQ(SdlAudioDevice::TryOpen(&why, "libSDL2_mixer-that-is-not-installed.so.0"), nullptr);
  EXPECT_NE(why.find("no mixer"), std::string::npos) << why;
  EXPECT_NE(why.find("libSDL2_mixer-that-is-not-installed"), std::string::npos) << why;
  EXPECT_NE(SdlAudioDevice::TryOpen(&why), nullptr) << why;
}

// The disk driver mixes as fast as it can into a file, so a test hears a whole clip in
// milliseconds; the postmix capture is the final mix that would reach the speakers.
struct DiskDevice : ::testing::Test {
  std::unique_ptr<SdlAudioDevice> device;
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    std::string why;
    device = SdlAudioDevice::TryOpen(&why);
    if (!device) GTEST_SKIP() << "no SDL disk audio: " << why;
  }
  void TearDown() override { device.reset(); }

  // Waits (briefly) until the source stops, then a little longer for the tail.
  void Drain(AudioSource& s) {
    for (int i = 0; i < 2000 && s.isPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
};

AudioClip::Ptr Constant(float value, int frames) {
  return AudioClip::Make("dc", SdlAudioDevice::kRate, 1, std::vector<float>(static_cast<size_t>(frames), value));
}

float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

TEST_F(DiskDevice, WhatIsHeardFollowsVolumeAndMaster) {
  auto src = device->CreateSource();
  src->SetClip(Constant(0.5f, 4410));
  struct Case {
    float volume, master, heard;
  };
  for (Case c : {Case{1.0f, 1.0f, 0.5f}, Case{0.5f, 1.0f, 0.25f}, Case{1.0f, 0.0f, 0.0f}}) {
    src->SetVolume(c.volume);
    device->SetMasterVolume(c.master);
    device->StartCapture(2.0f);
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    Drain(*src);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_NEAR(Peak(device->TakeCapture()), c.heard, 0.01f) << c.volume << " " << c.master;
  }
}

TEST_F(DiskDevice, PlayTogetherStartsLayersOnTheSameSample) {
  // Each layer is a single click; in step, the two clicks land on one sample.
  std::vector<float> click(2000, 0.0f);
  click[0] = 0.4f;
  auto clip = AudioClip::Make("click", SdlAudioDevice::kRate, 1, click);
  auto a = device->CreateSource();
  auto b = device->CreateSource();
  a->SetClip(clip);
  b->SetClip(clip);
  for (int round = 0; round < 20; ++round) {
    device->StartCapture(1.0f);
    AudioSource* layers[] = {a.get(), b.get()};
    device->PlayTogether(layers);
    Drain(*b);
    EXPECT_NEAR(Peak(device->TakeCapture()), 0.8f, 0.01f) << "round " << round;
  }
}

TEST_F(DiskDevice, ChannelsGrowInsteadOfCuttingSoundsOff) {
  std::vector<std::unique_ptr<AudioSource>> sources;
  for (int i = 0; i < SdlAudioDevice::kInitialChannels + 8; ++i) {
    sources.push_back(device->CreateSource());
    sources.back()->SetClip(Constant(0.01f, 44100));
    sources.back()->SetLoop(true);
    sources.back()->Play();
  }
  EXPECT_GT(device->channelCount(), SdlAudioDevice::kInitialChannels);
  for (auto& s : sources) EXPECT_TRUE(s->isPlaying());
  // A random pitch per play reuses quantised buffers; Prepare fills the cache ahead.
  size_t buffers = device->cache().entries();
  sources[0]->SetPitch(1.3f);
  device->Prepare(*sources[0]);
  EXPECT_EQ(device->cache().entries(), buffers + 1);
  sources[0]->SetPitch(1.3001f);
  sources[0]->Play();
  EXPECT_EQ(device->cache().entries(), buffers + 1);
  sources[0]->Stop();
  EXPECT_FALSE(sources[0]->isPlaying());
  EXPECT_TRUE(sources[1]->isPlaying());
}

TEST(SdlAudioDevice, DummyDriverPlaysInRealTimeAndOneMixerPerProcess) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::vector<std::string> log;
  auto device = AudioDevice::Open(true, [&](const std::string& l) { log.push_back(l); });
  if (!device->hasDevice()) GTEST_SKIP() << "no SDL dummy audio";
  EXPECT_TRUE(log.empty());
  // A second engine in the same process cannot share SDL_mixer's channels: muted.
  auto second = AudioDevice::Open(true, [&](const std::string& l) { log.push_back(l); });
  EXPECT_FALSE(second->hasDevice());
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("muted"), std::string::npos);
  auto src = device->CreateSource();
  src->SetClip(Constant(0.2f, 2205));  // 50 ms
  src->Play();
  EXPECT_TRUE(src->isPlaying());
  for (int i = 0; i < 1000 && src->isPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_FALSE(src->isPlaying());
}

}  // namespace
}  // namespace dd
