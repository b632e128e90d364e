#pragma once
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace dd {

class Engine;
class PreferencesStore;
class SoundTrack;

// The game's one sound service: plays the named game sounds through a small pool,
// keeps the player's two switches (sound effects, music) in the preferences store,
// mutes all audio through the master volume, fades the music in and out and moves the
// mixer between its menu and game mixes. Found or created per engine through Find and
// kept across scene loads.
class SoundManager : public Component {
 public:
  // Index into `clips`; the order is fixed.
  enum class Sound {
    NextTurn = 0,
    Hit = 1,
    Victory = 2,
    Select = 3,
    Points = 4,
    Message = 5,
    Purchase = 6,
    PrizeReward = 7,
    Feedback = 8,
    MatchFound = 9,
    Confetti = 10,
  };
  static constexpr int kSoundCount = 11;

  static constexpr const char* MUSIC_KEY = "game.music.enable";
  static constexpr const char* SOUND_KEY = "game.sound.enable";
  static constexpr const char* TEMPLATE_NAME = "SoundManager";

  SoundManager();
  ~SoundManager() override;

  // The engine's instance: the remembered one, else the first active one in the scene,
  // else a new one from the "SoundManager" template (see InstallSound). Remembered for
  // the next call. None only when there is no instance and no template.
  static SoundManager* Find(Engine& engine);

  // The stored switches: on unless the key holds a value of 0 or less.
  bool sound();
  void SetSound(bool value);
  bool music();
  void SetMusic(bool value);

  // Stores the switch and sets the master volume to 1 or 0, which silences every sound
  // of the game at once, music and a running fade included.
  void SetEnableSound(bool value);
  // Stores the switch, then starts the music (from silence, fading in) or fades it out.
  void SetEnableMusic(bool value);

  // The three-way choice the settings and pause screens offer: 0 = everything off,
  // 1 = effects without music, 2 = both on.
  int soundOption();
  // Applies a choice; values below 0 count as 0 and above 2 as 2.
  void SetSoundOption(int option);

  // Plays through the next pool source, cutting off whatever it played: with n sources
  // at most n sounds are heard at once and the oldest gives way.
  void PlaySound(Sound sound);

  // Starts the mixer's move to the menu (game) mix over snapshotTransitionTime seconds
  // of unscaled time; 0 is instant.
  void SetMenuSnapshot();
  void SetGameSnapshot();

  // The pool position used last.
  int audioSourceIndex() const { return audioSourceIndex_; }

  AudioMixer* audioMixer = nullptr;
  AudioMixer::Snapshot menuSnapshot;
  AudioMixer::Snapshot gameSnapshot;
  Ref<SoundTrack> soundTrack;
  float snapshotTransitionTime = 2.0f;
  std::vector<std::unique_ptr<AudioSource>> audioSources;
  std::vector<AudioClip::Ptr> clips;

 protected:
  void Awake() override;

 private:
  // The engine's store, or a session-only one when the engine has none (the switches
  // then read as on until set, and are simply not kept).
  PreferencesStore& prefs();
  bool ReadSwitch(const char* key);
  void Transition(const AudioMixer::Snapshot& snapshot);

  int audioSourceIndex_ = 0;
  std::unique_ptr<PreferencesStore> fallbackPrefs_;
};

}  // namespace dd
