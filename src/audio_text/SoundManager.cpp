/*
 * Runs the game's sound switches, its pool of sources for named sounds, and the mixer moves
 * between menu and game. Find supplies the engine's instance, and Awake then applies the stored
 * switches to the music track and the device's master volume. The settings go through prefs, so
 * reads and writes reach the same store, and soundOption and SetSoundOption fold the two switches
 * into one number and back.
 */
#include "audio_text/SoundManager.h"

#include <algorithm>
#include <string>

#include "audio_text/SoundTrack.h"
#include "platform/audio/AudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/storage/MemoryPreferences.h"

namespace dd {

SoundManager::SoundManager() = default;
SoundManager::~SoundManager() = default;

SoundManager* SoundManager::Find(Engine& engine) {
  SoundManager* found = engine.services().Remembered<SoundManager>();
  if (!found) found = engine.FindObjectOfType<SoundManager>();
  if (!found) {
    if (GameObject* go = engine.Instantiate(TEMPLATE_NAME)) {
      found = go->GetComponent<SoundManager>();
      if (!found) engine.log().Error("Template \"SoundManager\" carries no SoundManager");
    }
  }
  // A failed search is not remembered, so the next call looks again and succeeds once a template
  // has been registered.
  if (found) engine.services().Remember<SoundManager>(found);
  return found;
}

void SoundManager::Awake() {
  engine().DontDestroyOnLoad(gameObject());
  // The music starts from silence and fades in when it is on; when it is off a fade-out
  // is started so a track left playing goes quiet.
  SetEnableMusic(music());
  // Both calls write back the value just read, so a key that was missing holds 1 from here on.
  SetEnableSound(sound());
}

bool SoundManager::sound() { return ReadSwitch(SOUND_KEY); }
void SoundManager::SetSound(bool value) { prefs().SetInt(SOUND_KEY, value ? 1 : 0); }
bool SoundManager::music() { return ReadSwitch(MUSIC_KEY); }
void SoundManager::SetMusic(bool value) { prefs().SetInt(MUSIC_KEY, value ? 1 : 0); }

void SoundManager::SetEnableSound(bool value) {
  SetSound(value);
  if (AudioDevice* device = engine().services().Get<AudioDevice>()) device->SetMasterVolume(value ? 1.0f : 0.0f);
}

void SoundManager::SetEnableMusic(bool value) {
  SetMusic(value);
  SoundTrack* track = soundTrack.get();
  if (!track) return;
  if (value)
    track->Play();
  else
    track->Stop();
}

int SoundManager::soundOption() {
  // Sound is tested first because the music switch may still be on while everything is muted; that
  // state reads as 0, not 2.
  if (!sound()) return 0;
  return music() ? 2 : 1;
}

void SoundManager::SetSoundOption(int option) {
  option = std::clamp(option, 0, 2);
  SetEnableSound(option >= 1);
  SetEnableMusic(option == 2);
}

void SoundManager::PlaySound(Sound sound) {
  auto index = static_cast<std::size_t>(sound);
  // An unfilled pool or clip list would otherwise divide by zero or read past the end.
  if (audioSources.empty()) {
    engine().log().Warning("SoundManager: no audio sources to play through");
    return;
  }
  if (index >= clips.size()) {
    engine().log().Warning("SoundManager: no clip for sound " + std::to_string(index));
    return;
  }
  // The position advances before use: with 4 sources the first sound goes to source 1, then 2, 3
  // and 0. An empty slot therefore uses up its turn and that sound is dropped.
  audioSourceIndex_ = (audioSourceIndex_ + 1) % static_cast<int>(audioSources.size());
  AudioSource* source = audioSources[static_cast<std::size_t>(audioSourceIndex_)].get();
  if (!source) return;
  source->Stop();
  source->SetClip(clips[index]);
  source->Play();
}

void SoundManager::SetMenuSnapshot() { Transition(menuSnapshot); }
void SoundManager::SetGameSnapshot() { Transition(gameSnapshot); }

void SoundManager::Transition(const AudioMixer::Snapshot& snapshot) {
  // The mixer treats 0, negative and non-finite times as instant.
  if (audioMixer) audioMixer->TransitionTo(snapshot, snapshotTransitionTime);
}

// Looks the store up on each call, so one provided later takes over from the fallback; values
// already written to the fallback are not carried across.
PreferencesStore& SoundManager::prefs() {
  if (PreferencesStore* store = engine().services().Get<PreferencesStore>()) return *store;
  if (!fallbackPrefs_) fallbackPrefs_ = std::make_unique<MemoryPreferences>();
  return *fallbackPrefs_;
}

bool SoundManager::ReadSwitch(const char* key) { return prefs().GetInt(key, 1) > 0; }

}  // namespace dd
