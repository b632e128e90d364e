#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/ResampleCache.h"

namespace dd {

// The real output: SDL_mixer at 44100 Hz, 16-bit stereo, with a 512-frame buffer
// (about 12 ms) so that an impact is heard on the frame it happens. Every source that
// plays takes a mixer channel; channels are added when all are busy. Pitch is played
// from resampled copies of the clip (ResampleCache). Get one through
// AudioDevice::Open rather than directly.
class SdlAudioDevice : public AudioDevice {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kBufferFrames = 512;
  static constexpr int kInitialChannels = 32;

  static constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

  // nullptr, with the reason in *why, when the mixer library is missing, the audio system
  // or device does not open, or this process's one mixer is already open (another engine
  // holds it). The mixer library is opened here, not when the game starts (MixerLibrary).
  static std::unique_ptr<SdlAudioDevice> TryOpen(std::string* why, const std::string& mixerLibrary = kMixerLibrary);
  ~SdlAudioDevice() override;

  bool hasDevice() const override { return true; }
  int outputRate() const override { return kRate; }
  int channelCount() const;
  const ResampleCache& cache() const { return cache_; }

  // Records the final mix (stereo floats) from now on, up to maxSeconds, for checks of
  // what was heard; TakeCapture returns and clears what was recorded so far.
  void StartCapture(float maxSeconds);
  std::vector<float> TakeCapture();
  void StopCapture();

  struct Impl;  // SDL-side state, defined where SDL is included
  explicit SdlAudioDevice(std::unique_ptr<Impl> impl);

 protected:
  void StartVoice(AudioSource& source, float gain) override;
  void StopVoice(AudioSource& source) override;
  bool VoicePlaying(const AudioSource& source) const override;
  void ApplyGain(AudioSource& source, float gain) override;
  void LockOutput() override;
  void UnlockOutput() override;
  void PrepareVoice(const AudioSource& source) override;
  void PrepareVoices(std::span<const AudioSource* const> sources) override;

 private:
  int FreeChannel();
  bool OwnsChannel(const AudioSource& source) const;

  std::unique_ptr<Impl> impl_;
  ResampleCache cache_;
  std::uint64_t nextToken_ = 1;
};

}  // namespace dd
