#pragma once
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace dd {

// Every sound of the game, made by our own code at start-up (no sound files ship).
// Call once at boot and hand the clips to their owners:
//
//   auto sounds = SoundSynth::GameSounds();     // 11 clips, index = SoundManager.Sound
//   auto layers = SoundSynth::MusicLayers();    // start together with PlayTogether
//   auto hits   = SoundSynth::CheckerHits();    // SoundEffect variants, random per play
//
// Each call synthesizes afresh (a few milliseconds); the result is the same every time.
// All clips are mono; game sounds and effects at 44100 Hz, the music melody at 22050 Hz
// and its pads and bass at 11025 Hz (they are all exactly the same length in seconds).
class SoundSynth {
 public:
  static constexpr int kEffectRate = 44100;
  static constexpr int kMusicRate = 22050;
  static constexpr float kMusicBpm = 90.0f;
  static constexpr int kMusicBeats = 32;  // 8 bars of 4/4, ~21.3 s

  // The names, in the order of the game's sound enumeration.
  static const std::array<std::string_view, 11>& GameSoundNames();

  // NextTurn, Hit, Victory, Select, Points, Message, Purchase, PrizeReward, Feedback,
  // MatchFound, Confetti: in that order, each clip named as listed.
  static std::vector<AudioClip::Ptr> GameSounds();
  // Hard short clicks of discs striking each other ("CheckerHit1".."CheckerHit4").
  static std::vector<AudioClip::Ptr> CheckerHits();
  // Duller knocks of a disc on the rail or an obstacle ("RailHit1".."RailHit3").
  static std::vector<AudioClip::Ptr> RailHits();
  // "DiceRoll" (a tumble of clacks), then "DiceClack1".."DiceClack2" (single clacks).
  static std::vector<AudioClip::Ptr> DiceSounds();
  static AudioClip::Ptr CameraWhoosh();
  static AudioClip::Ptr UiClick();
  // "MusicPads", "MusicBass", "MusicMelody": equal lengths, each loops seamlessly, meant
  // to be played looping and started in step (AudioDevice::PlayTogether). Prepare them
  // on the device at start-up so the first Play does not resample 21 s of music.
  static std::vector<AudioClip::Ptr> MusicLayers();
  // The same layers (names, rates, lengths) holding silence, at once: for a device
  // where nothing is heard, whose sources still play for a clip's length.
  static std::vector<AudioClip::Ptr> SilentMusicLayers();

  // Everything above, by clip name.
  static std::map<std::string, AudioClip::Ptr> All();
};

}  // namespace dd
