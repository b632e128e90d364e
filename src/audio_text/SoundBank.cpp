#include "audio_text/SoundBank.h"

#include <thread>
#include <utility>

#include "platform/audio/SoundSynth.h"

namespace dd {

SoundBank SoundBank::Synthesize(bool audible) {
  SoundBank bank = Effects();
  bank.AddMusic(audible);
  return bank;
}

void SoundBank::AddMusic(bool audible) {
  if (audible) {
    std::promise<std::vector<AudioClip::Ptr>> made;
    musicLayers = made.get_future().share();
    // Detached: a game closed within its first second must not wait at exit for music
    // nobody will hear. The thread touches nothing but its own clips and the promise.
    std::thread([made = std::move(made)]() mutable { made.set_value(SoundSynth::MusicLayers()); }).detach();
  } else {
    std::promise<std::vector<AudioClip::Ptr>> silent;
    silent.set_value(SoundSynth::SilentMusicLayers());
    musicLayers = silent.get_future().share();
  }
}

SoundBank SoundBank::Effects() {
  SoundBank bank;
  bank.gameSounds = SoundSynth::GameSounds();
  bank.checkerHits = SoundSynth::CheckerHits();
  bank.railHits = SoundSynth::RailHits();
  bank.diceSounds = SoundSynth::DiceSounds();
  bank.cameraWhoosh = SoundSynth::CameraWhoosh();
  bank.uiClick = SoundSynth::UiClick();
  return bank;
}

}  // namespace dd
