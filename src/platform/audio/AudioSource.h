#pragma once
#include <cstdint>
#include <string_view>

#include "platform/audio/AudioClip.h"

namespace dd {

class AudioDevice;

// One voice the game can play a clip through: clip, volume, pitch, loop and output
// group. Get one from AudioDevice::CreateSource() and keep it for as long as its owner
// (a sound pool, a music layer) lives; destroying a source stops its sound.
//
//   Play()    restarts the clip from its start, also when it is already playing.
//   Stop()    cuts it off; isPlaying() is false from then on.
//   Volume    0..1, applied at once, even mid-sound (fades set it every frame).
//   Pitch     1 = as recorded, 2 = an octave up and half as long; read at Play().
//   Loop      read at Play(); a looping source plays until stopped.
//   Group     an AudioMixer group; the heard gain is volume x group gain x master.
//
// Setting the clip does not cut off a sound that is already playing: Stop() first when
// that is wanted. On a silent device the same calls work and isPlaying() follows the
// clip's duration as AudioDevice::Update advances time. A source whose device was
// destroyed does nothing and is never playing.
class AudioSource {
 public:
  explicit AudioSource(AudioDevice& device);
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  void SetClip(AudioClip::Ptr clip) { clip_ = std::move(clip); }
  const AudioClip::Ptr& clip() const { return clip_; }
  // Clamped to [0, 1]; non-finite values count as 0.
  void SetVolume(float volume);
  float volume() const { return volume_; }
  // Clamped to [0.25, 4]; non-finite or non-positive values count as 1.
  void SetPitch(float pitch);
  float pitch() const { return pitch_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool loop() const { return loop_; }
  // An unknown index plays through Master.
  void SetGroup(int group);
  // False (and the group unchanged) when the mixer has no group of that name.
  bool SetGroup(std::string_view groupName);
  int group() const { return group_; }

  void Play();
  void Stop();
  bool isPlaying() const;

  // volume x group gain x master volume: what is heard.
  float effectiveVolume() const;

  // Backend bookkeeping for the device that plays this source.
  struct Voice {
    int slot = -1;
    std::uint64_t token = 0;
  };

 private:
  friend class AudioDevice;

  AudioDevice* device_;
  AudioClip::Ptr clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  int group_ = 0;
  Voice voice_;
};

}  // namespace dd
