#pragma once
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"

namespace dd {

// The sound output of one engine: it hands out sources, owns the mixer and the master
// (listener) volume. Open one per engine at start-up:
//
//   auto audio = AudioDevice::Open(!headless, log);
//   auto src = audio->CreateSource();  src->SetClip(clip);  src->Play();
//   every frame: audio->Update(unscaledDt);
//
// When no device opens (no sound card, headless, or another engine already holds the
// process's one mixer) Open returns a silent device with the same behaviour, minus the
// sound, and logs one line. A source left over after its device is gone goes quiet.
class AudioDevice {
 public:
  using Log = std::function<void(const std::string&)>;

  // wantDevice false (headless runs) never touches the sound system.
  static std::unique_ptr<AudioDevice> Open(bool wantDevice, Log log);

  // Where a sound could come out: a driver named by SDL_AUDIODRIVER, a sound server's
  // socket (PulseAudio, PipeWire) or a sound card's device node. `env` reads a variable
  // (null when unset), `exists` tests a path. Without any, SDL would spend tens of
  // milliseconds probing ALSA only to fail.
  static bool OutputPossible(const std::function<const char*(const char*)>& env,
                             const std::function<bool(const std::string&)>& exists);

  virtual ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  std::unique_ptr<AudioSource> CreateSource();

  AudioMixer& mixer() { return mixer_; }
  const AudioMixer& mixer() const { return mixer_; }

  // 0..1 over everything, music and fades included; applied at once.
  void SetMasterVolume(float volume);
  float masterVolume() const { return master_; }

  // Starts every source from its beginning within one mixing block, so music layers
  // stay sample-aligned. Null entries are skipped.
  void PlayTogether(std::span<AudioSource* const> sources);

  // Makes the buffer the source's next Play() needs (its clip at its pitch), so that a
  // long clip such as a music layer is resampled at start-up rather than on the frame it
  // starts. Optional: Play() does it anyway when needed.
  void Prepare(const AudioSource& source) { PrepareVoice(source); }
  // The same for several sources at once, which a device may prepare side by side.
  void Prepare(std::span<const AudioSource* const> sources) { PrepareVoices(sources); }

  // Once per frame with the unscaled frame time: advances mixer transitions (and, on
  // the silent device, playback time).
  void Update(float unscaledDt);

  // True when sound really reaches a device.
  virtual bool hasDevice() const = 0;
  // Frames per second of the output (the rate pitch resampling targets).
  virtual int outputRate() const = 0;

 protected:
  AudioDevice();

  // Backend hooks. StartVoice is called with no voice running for the source and a clip
  // that has frames; it must fill the source's Voice when the sound starts.
  virtual void StartVoice(AudioSource& source, float gain) = 0;
  virtual void StopVoice(AudioSource& source) = 0;
  virtual bool VoicePlaying(const AudioSource& source) const = 0;
  virtual void ApplyGain(AudioSource& source, float gain) = 0;
  // Held around PlayTogether so that the output thread mixes nothing in between.
  virtual void LockOutput() {}
  virtual void UnlockOutput() {}
  virtual void Advance(float /*unscaledDt*/) {}
  virtual void PrepareVoice(const AudioSource& /*source*/) {}
  virtual void PrepareVoices(std::span<const AudioSource* const> sources) {
    for (const AudioSource* s : sources)
      if (s) PrepareVoice(*s);
  }

  static AudioSource::Voice& VoiceOf(AudioSource& s) { return s.voice_; }
  static const AudioSource::Voice& VoiceOf(const AudioSource& s) { return s.voice_; }
  static bool LoopOf(const AudioSource& s) { return s.loop_; }
  static float PitchOf(const AudioSource& s) { return s.pitch_; }

 private:
  friend class AudioSource;
  void Register(AudioSource* source);
  void Unregister(AudioSource* source);
  void ReapplyGains();

  AudioMixer mixer_;
  float master_ = 1.0f;
  std::vector<AudioSource*> sources_;
};

}  // namespace dd
