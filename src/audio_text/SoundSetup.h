#pragma once

namespace dd {

class AudioDevice;
class AudioMixer;
class Engine;
struct SoundBank;

// The game's mixer groups and mixes, by name.
struct SoundNames {
  static constexpr const char* kMusicGroup = "Music";
  static constexpr const char* kEffectsGroup = "Effects";
  static constexpr const char* kUiGroup = "UI";
  static constexpr const char* kMenuSnapshot = "Menu";
  static constexpr const char* kGameSnapshot = "Game";
};

// Makes `device` the engine's sound output: provides it as the engine's AudioDevice
// service (it must outlive the engine), adds the game's mixer groups and menu/game
// mixes, synthesizes the clips into a SoundBank service owned by the engine, and
// registers the "SoundManager" template that SoundManager::Find instantiates. The caller
// keeps advancing the device once per frame with the unscaled frame time.
void InstallSound(Engine& engine, AudioDevice& device);
// The same with clips made beforehand (see SoundBank::Effects).
void InstallSound(Engine& engine, AudioDevice& device, SoundBank bank);

// The groups and mixes alone; safe to call again (nothing is added twice).
void ConfigureGameMixer(AudioMixer& mixer);

// The "SoundManager" template alone: a sound service with a pool of sources on the
// engine's AudioDevice playing the SoundBank's game sounds, and its SoundTrack of the
// music layers. Whatever of the two services is missing when it is instantiated is left
// empty, with a log line.
void RegisterSoundManagerTemplate(Engine& engine);

}  // namespace dd
