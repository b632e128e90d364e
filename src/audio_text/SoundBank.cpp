#include "audio_text/SoundBank.h"

#include <future>

#include "platform/audio/SoundSynth.h"

namespace dd {

SoundBank SoundBank::Synthesize() {
  // The music is the longest work and runs on cores of its own: start it first, so
  // that the effects are drawn meanwhile rather than before it.
  auto music = std::async(std::launch::async, [] { return SoundSynth::MusicLayers(); });
  SoundBank bank;
  bank.gameSounds = SoundSynth::GameSounds();
  bank.checkerHits = SoundSynth::CheckerHits();
  bank.railHits = SoundSynth::RailHits();
  bank.diceSounds = SoundSynth::DiceSounds();
  bank.cameraWhoosh = SoundSynth::CameraWhoosh();
  bank.uiClick = SoundSynth::UiClick();
  bank.musicLayers = music.get();
  return bank;
}

}  // namespace dd
