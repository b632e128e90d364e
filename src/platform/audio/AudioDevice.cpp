/*
 * Chooses between a real and a silent output and holds what both share: the mixer, the master
 * volume and the list of live sources. Mixer and master changes both end in ReapplyGains, which
 * pushes new gains to the voices already playing, while the backend hooks do the actual starting,
 * stopping and mixing.
 */
#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/audio/SdlAudioDevice.h"
#include "platform/audio/SilentAudioDevice.h"

namespace dd {

// Each failed step falls back to a silent device, so the caller gets a usable device in every case
// and needs no null check.
std::unique_ptr<AudioDevice> AudioDevice::Open(bool wantDevice, Log log) {
  auto say = [&](const std::string& line) {
    if (log) log(line);
  };
  if (!wantDevice) {
    say("audio: no device wanted, running muted");
    return std::make_unique<SilentAudioDevice>();
  }
  auto env = [](const char* name) -> const char* { return std::getenv(name); };
  auto exists = [](const std::string& path) {
    // The overload with an error code reports an unreadable path as absent instead of throwing.
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
  };
  if (!OutputPossible(env, exists)) {
    say("audio: no sound card or sound server here, running muted");
    return std::make_unique<SilentAudioDevice>();
  }
  std::string why;
  if (auto sdl = SdlAudioDevice::TryOpen(&why)) return sdl;
  say("audio: no device (" + why + "), running muted");
  return std::make_unique<SilentAudioDevice>();
}

bool AudioDevice::OutputPossible(const std::function<const char*(const char*)>& env,
                                 const std::function<bool(const std::string&)>& exists) {
  auto set = [&](const char* name) {
    const char* value = env(name);
    // A variable set to an empty string counts as unset.
    return value && *value;
  };
  if (set("SDL_AUDIODRIVER") || set("PULSE_SERVER")) return true;
  if (exists("/dev/snd") || exists("/dev/dsp")) return true;
  const char* runtime = env("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  const std::string dir = runtime;
  return exists(dir + "/pulse/native") || exists(dir + "/pipewire-0");
}

AudioDevice::AudioDevice() {
  // The callback holds `this`, which stays valid because the mixer is a member and the device
  // cannot be copied.
  mixer_.SetOnChange([this] { ReapplyGains(); });
}

// The list does not own its sources, so one may outlive the device; clearing its pointer keeps it
// from reaching a destroyed object.
AudioDevice::~AudioDevice() {
  // The backend has already silenced everything; leftover sources just go quiet.
  for (AudioSource* s : sources_) s->device_ = nullptr;
}

std::unique_ptr<AudioSource> AudioDevice::CreateSource() { return std::make_unique<AudioSource>(*this); }

void AudioDevice::SetMasterVolume(float volume) {
  // NaN and infinities mute the output; finite values are clamped, so 1.5 becomes 1.
  master_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  ReapplyGains();
}

void AudioDevice::PlayTogether(std::span<AudioSource* const> sources) {
  // The lock spans the whole loop, not each Play, or a block could be mixed between two layers and
  // leave them offset.
  LockOutput();
  for (AudioSource* s : sources)
    if (s) s->Play();
  UnlockOutput();
}

void AudioDevice::Update(float unscaledDt) {
  mixer_.Update(unscaledDt);
  // The backend's playback time never runs backwards: a negative or non-finite step counts as 0,
  // though the mixer gets the value as given.
  Advance(std::isfinite(unscaledDt) && unscaledDt > 0.0f ? unscaledDt : 0.0f);
}

void AudioDevice::Register(AudioSource* source) { sources_.push_back(source); }

void AudioDevice::Unregister(AudioSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

// Sources without a playing voice are skipped; StartVoice is handed a gain when one starts.
void AudioDevice::ReapplyGains() {
  for (AudioSource* s : sources_)
    if (VoicePlaying(*s)) ApplyGain(*s, s->effectiveVolume());
}

}  // namespace dd
