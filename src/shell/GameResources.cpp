/*
 * Keeps one game data record alive across scene loads and moves it between memory and the
 * preferences store as text. An instance remembers itself with the engine's services on waking,
 * and Find looks there before searching the scenes. Load replaces the record at start-up; from
 * then on Save writes it on request and, with autoSave on, at each pause and quit.
 */
#include "shell/GameResources.h"

#include <optional>

#include "platform/engine/Engine.h"
#include "platform/storage/PreferencesStore.h"
#include "progression/DataStorage.h"

namespace dd {

GameResources* GameResources::Find(Engine& engine) {
  if (GameResources* remembered = engine.services().Remembered<GameResources>()) return remembered;
  GameResources* found = engine.FindObjectOfType<GameResources>();
  if (found) engine.services().Remember(found);
  return found;
}

GameResources* GameResources::Instantiate(Engine& engine) {
  GameObject* object = engine.Instantiate(TEMPLATE_NAME);
  if (!object) return nullptr;
  object->SetName(TEMPLATE_NAME);
  return object->GetComponent<GameResources>();
}

void GameResources::RegisterTemplate(Engine& engine, bool autoSave) {
  engine.templates().Register({TEMPLATE_NAME, [autoSave](GameObject& go) {
                                 auto& storage = go.AddComponent<DataStorage>();
                                 auto& resources = go.AddComponent<GameResources>();
                                 resources.autoSave = autoSave;
                                 resources.storage = &storage;
                               }});
}

void GameResources::Awake() {
  engine().DontDestroyOnLoad(gameObject());
  engine().services().Remember(this);
}

PreferencesStore* GameResources::prefs() const { return engine().services().Get<PreferencesStore>(); }

bool GameResources::hasSavedData() const {
  PreferencesStore* store = prefs();
  return store && store->HasKey(DATA_KEY);
}

bool GameResources::Load() {
  PreferencesStore* store = prefs();
  if (!store || !store->HasKey(DATA_KEY)) return false;
  // Read whatever kind the key holds: a record stored as a number is still the text
  // that must be kept if it cannot be read.
  std::optional<PrefValue> stored = store->GetValue(DATA_KEY);
  std::string text = stored ? PrefValueText(*stored) : std::string();
  GameData::LoadReport report;
  GameData loaded = GameData::Load(text, &report);
  if (report.unreadable()) {
    // The raw text goes under a key ending in the current UTC ticks, which keeps it apart from
    // earlier backups. It is flushed at once because the next save replaces the text under
    // DATA_KEY.
    std::string backupKey = BACKUP_KEY_PREFIX + std::to_string(engine().application().clock().UtcNowTicks());
    store->SetString(backupKey, text);
    store->Flush();
    engine().log().Warning("Stored game data is unreadable; starting fresh, the old text is kept under \"" +
                           backupKey + "\"");
    data = GameData();
    return false;
  }
  for (const std::string& problem : report.problems) engine().log().Warning("Stored game data: " + problem);
  data = std::move(loaded);
  return true;
}

bool GameResources::Save() {
  PreferencesStore* store = prefs();
  if (!store) return false;
  // Subscribers may still change data, so this must come before data.Save() turns it into text.
  onBeforeSave.Invoke();
  store->SetString(DATA_KEY, data.Save());
  if (store->Flush()) return true;
  engine().log().Error("Could not write the game data to the preferences store");
  return false;
}

void GameResources::ResetData() {
  // Removes the stored record alone: data in memory stays, and a later save writes it back.
  if (PreferencesStore* store = prefs()) store->DeleteKey(DATA_KEY);
}

void GameResources::OnApplicationPause(bool paused) {
  // A paused app may be ended without a quit call, so pausing saves too; resuming does not.
  if (paused && autoSave) Save();
}

void GameResources::OnApplicationQuit() {
  if (autoSave) Save();
}

}  // namespace dd
