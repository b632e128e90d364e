#include "audio_text/SoundBank.h"

#include "platform/audio/SoundSynth.h"

namespace dd {

SoundBank SoundBank::Synthesize() {
  SoundBank bank;
  bank.gameSounds = SoundSynth::GameSounds();
  bank.checkerHits = SoundSynth::CheckerHits();
  bank.railHits = SoundSynth::RailHits();
  bank.diceSounds = SoundSynth::DiceSounds();
  bank.cameraWhoosh = SoundSynth::CameraWhoosh();
  bank.uiClick = SoundSynth::UiClick();
  bank.musicLayers = SoundSynth::MusicLayers();
  return bank;
}

}  // namespace dd
