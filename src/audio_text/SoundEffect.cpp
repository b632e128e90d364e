/*
 * Plays short noises through a rotating pool of audio sources. Make fills the pool and stores the
 * clip variants and the pitch range. Both Play overloads take the next source in turn from
 * NextSource and hand it to Start, which draws a clip and a pitch and sets the source going.
 */
#include "audio_text/SoundEffect.h"

#include <limits>

#include "platform/audio/AudioDevice.h"
#include "platform/engine/Random.h"

namespace dd {

float SoundEffect::PitchRange::random(Random& random) const { return random.Range(min, max); }

SoundEffect SoundEffect::Make(AudioDevice& device, std::size_t poolSize, std::vector<AudioClip::Ptr> clips,
                              PitchRange pitch, std::string_view group) {
  SoundEffect effect;
  // NextSource returns null for an empty pool, so a request for 0 sources is raised to one;
  // otherwise the effect would stay mute.
  if (poolSize == 0) poolSize = 1;
  for (std::size_t i = 0; i < poolSize; ++i) {
    auto source = device.CreateSource();
    source->SetGroup(group);
    effect.audioSources.push_back(std::move(source));
  }
  effect.audioClips = std::move(clips);
  effect.pitch = pitch;
  return effect;
}

void SoundEffect::Play(Random& random) {
  if (AudioSource* source = NextSource()) Start(*source, random);
}

void SoundEffect::Play(Random& random, float volume) {
  AudioSource* source = NextSource();
  if (!source) return;
  // The level stays with the source: the overload without a volume does not reset it.
  source->SetVolume(volume);
  Start(*source, random);
}

AudioSource* SoundEffect::NextSource() {
  // An empty pool has nothing to play through; it must not divide by its size.
  if (audioSources.empty()) return nullptr;
  auto count = static_cast<int>(audioSources.size());
  // With 3 sources, counter values 0, 1, 2, 3 pick sources 0, 1, 2, 0.
  AudioSource* source = audioSources[static_cast<std::size_t>(audioSourceIndex_ % count)].get();
  // Wrapping to the same pool position keeps the rotation and avoids signed overflow.
  audioSourceIndex_ =
      audioSourceIndex_ == std::numeric_limits<int>::max() ? (audioSourceIndex_ % count) + 1 : audioSourceIndex_ + 1;
  return source;
}

void SoundEffect::Start(AudioSource& source, Random& random) {
  if (source.isPlaying()) source.Stop();
  if (!audioClips.empty())
    source.SetClip(audioClips[static_cast<std::size_t>(random.Range(0, static_cast<int>(audioClips.size())))]);
  source.SetPitch(pitch.random(random));
  source.Play();
}

}  // namespace dd
