#pragma once
#include <cstdint>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace dd {

// The device used when there is no sound output (headless runs, no sound card, tests).
// Sources behave as on a real device except that nothing is heard: a sound "plays" for
// its clip's length divided by its pitch, measured in the time passed to Update, and a
// looping one plays until stopped. Runs that step frames exactly therefore see exactly
// the same isPlaying() answers every time.
class SilentAudioDevice : public AudioDevice {
 public:
  explicit SilentAudioDevice(int outputRate = 44100);
  ~SilentAudioDevice() override;

  bool hasDevice() const override { return false; }
  int outputRate() const override { return outputRate_; }
  // The gain last applied to a playing source (tests read what would have been heard).
  float VoiceGain(const AudioSource& source) const;

 protected:
  void StartVoice(AudioSource& source, float gain) override;
  void StopVoice(AudioSource& source) override;
  bool VoicePlaying(const AudioSource& source) const override;
  void ApplyGain(AudioSource& source, float gain) override;
  void Advance(float unscaledDt) override;

 private:
  struct Slot {
    std::uint64_t token = 0;  // 0 = free
    double remaining = 0.0;   // seconds; ignored while looping
    bool loop = false;
    float gain = 0.0f;
  };
  const Slot* SlotOf(const AudioSource& source) const;

  int outputRate_;
  std::uint64_t nextToken_ = 1;
  std::vector<Slot> slots_;
};

}  // namespace dd
