#pragma once
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace dd {

class AudioDevice;
class Random;

// A small reusable noise for components that make their own sounds (disc impacts,
// dice, the camera): each play picks a random clip variant and a random pitch and goes
// out through the next source of a small pool, so a quick run of hits overlaps instead
// of cutting itself off.
//
// The owner passes its engine's random source, so seeded runs repeat exactly:
//
//   hit.Play(engine().random(), impactVolume);
class SoundEffect {
 public:
  // The pitch a play is drawn from, both ends included.
  struct PitchRange {
    float min = 1.0f;
    float max = 1.0f;
    float random(Random& random) const;
  };

  // `poolSize` sources (at least one) on the device, in `group` of its mixer.
  static SoundEffect Make(AudioDevice& device, std::size_t poolSize, std::vector<AudioClip::Ptr> clips,
                          PitchRange pitch, std::string_view group = "Effects");

  // Plays through the next source of the pool: a playing source is stopped first, a
  // clip variant is drawn when there are any (otherwise the source keeps its clip),
  // then the pitch is drawn. Draws from `random` in that order: clip, pitch.
  void Play(Random& random);
  // The same at `volume` (0..1), set before the pitch is drawn.
  void Play(Random& random, float volume);

  // Plays so far; the next play uses source audioSourceIndex() % pool size.
  int audioSourceIndex() const { return audioSourceIndex_; }

  std::vector<std::unique_ptr<AudioSource>> audioSources;
  std::vector<AudioClip::Ptr> audioClips;
  PitchRange pitch;

 private:
  AudioSource* NextSource();
  void Start(AudioSource& source, Random& random);

  int audioSourceIndex_ = 0;
};

}  // namespace dd
