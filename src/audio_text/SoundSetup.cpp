/*
 * Connects the sound classes to an engine. InstallSound provides the device, sets up the mixer,
 * stores the clip bank and registers the template; BuildSoundManager runs later, when the template
 * is instantiated, and assembles a SoundManager with its SoundTrack from those services. Both
 * steps refer to groups and mixes through SoundNames, so the names used by the sources match those
 * in the mixer.
 */
#include "audio_text/SoundSetup.h"

#include <memory>
#include <vector>

#include "audio_text/SoundBank.h"
#include "audio_text/SoundManager.h"
#include "audio_text/SoundTrack.h"
#include "platform/audio/AudioDevice.h"
#include "platform/engine/Engine.h"

namespace dd {
namespace {

// Game sounds often come in pairs (a prize with confetti, points landing in a row), so
// a few sources let them overlap before the oldest is cut off.
constexpr int kGameSoundSources = 4;

// Matches keep the music low under the impacts; menus let it carry.
AudioMixer::Snapshot MenuMix() {
  return {SoundNames::kMenuSnapshot,
          {{SoundNames::kMusicGroup, 0.8f}, {SoundNames::kEffectsGroup, 1.0f}, {SoundNames::kUiGroup, 1.0f}}};
}

AudioMixer::Snapshot GameMix() {
  return {SoundNames::kGameSnapshot,
          {{SoundNames::kMusicGroup, 0.4f}, {SoundNames::kEffectsGroup, 1.0f}, {SoundNames::kUiGroup, 0.9f}}};
}

// A name the mixer does not know gives a mix of that name with no group levels, so the manager's
// field is filled in either case.
AudioMixer::Snapshot SnapshotOrEmpty(const AudioMixer& mixer, const char* name) {
  const AudioMixer::Snapshot* found = mixer.FindSnapshot(name);
  return found ? *found : AudioMixer::Snapshot{name, {}};
}

void BuildSoundManager(GameObject& go) {
  Engine& engine = go.engine();
  AudioDevice* device = engine.services().Get<AudioDevice>();
  const SoundBank* bank = engine.services().Get<SoundBank>();
  if (!device) engine.log().Warning("SoundManager: no audio device, the game runs muted");
  if (!bank) engine.log().Warning("SoundManager: no sound bank, the game has no sounds");

  SoundTrack& track = go.AddComponent<SoundTrack>();
  SoundManager& manager = go.AddComponent<SoundManager>();
  manager.soundTrack = &track;
  if (bank) manager.clips = bank->gameSounds;
  // Without a device the manager keeps its clips but gets no sources, mixer or music; PlaySound
  // then logs a warning and Transition does nothing.
  if (!device) return;
  if (bank) track.Await(bank->musicLayers, SoundNames::kMusicGroup);
  for (int i = 0; i < kGameSoundSources; ++i) {
    auto source = device->CreateSource();
    source->SetGroup(SoundNames::kEffectsGroup);
    manager.audioSources.push_back(std::move(source));
  }
  manager.audioMixer = &device->mixer();
  manager.menuSnapshot = SnapshotOrEmpty(device->mixer(), SoundNames::kMenuSnapshot);
  manager.gameSnapshot = SnapshotOrEmpty(device->mixer(), SoundNames::kGameSnapshot);
}

}  // namespace

void ConfigureGameMixer(AudioMixer& mixer) {
  mixer.AddGroup(SoundNames::kMusicGroup);
  mixer.AddGroup(SoundNames::kEffectsGroup);
  mixer.AddGroup(SoundNames::kUiGroup);
  // The list's elements are const, so the loop takes each mix by value; that copy can then be
  // moved into the mixer. The lookup keeps a repeated call from adding a mix again.
  for (AudioMixer::Snapshot mix : {MenuMix(), GameMix()})
    if (!mixer.FindSnapshot(mix.name)) mixer.AddSnapshot(std::move(mix));
}

void RegisterSoundManagerTemplate(Engine& engine) {
  engine.templates().Register({SoundManager::TEMPLATE_NAME, BuildSoundManager});
}

void InstallSound(Engine& engine, AudioDevice& device) {
  InstallSound(engine, device, SoundBank::Synthesize(device.hasDevice()));
}

// The device is passed on as a plain pointer and stays the caller's, while the bank moves to the
// heap and belongs to the engine. The template comes last, since BuildSoundManager reads both
// services.
void InstallSound(Engine& engine, AudioDevice& device, SoundBank bank) {
  engine.services().Provide<AudioDevice>(&device);
  ConfigureGameMixer(device.mixer());
  engine.services().Own(std::make_unique<SoundBank>(std::move(bank)));
  RegisterSoundManagerTemplate(engine);
}

}  // namespace dd
