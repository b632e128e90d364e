#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "progression/GameData.h"

namespace dd {

class DataStorage;
class Engine;
class PreferencesStore;

// The one persistent object of a game instance: owns the live game data record and
// writes it to the preferences store. It survives scene loads, so a reloaded hub finds
// it and neither reloads nor migrates the data.
class GameResources : public Component {
 public:
  static constexpr const char* DATA_KEY = "game.resources.data";
  // Unreadable stored text is kept under this prefix (plus the time it was found) so
  // that a broken record is never lost.
  static constexpr const char* BACKUP_KEY_PREFIX = "game.resources.data.unreadable.";
  static constexpr const char* TEMPLATE_NAME = "GameResources";

  GameData data;
  // Raised by every save before the record is written: whoever still owes the player
  // a prize (reward pieces in flight) pays it into `data` here, so a stored record
  // never holds a spent spin without its prize.
  Event<> onBeforeSave;
  // The binary-file helper (the avatar picture), on the same persistent object.
  DataStorage* storage = nullptr;
  bool autoSave = true;

  // The remembered instance, else the first active one in the loaded scenes.
  static GameResources* Find(Engine& engine);
  // Creates the persistent object from the template "GameResources".
  static GameResources* Instantiate(Engine& engine);
  // Registers the template the game ships: an object carrying GameResources and its
  // DataStorage.
  static void RegisterTemplate(Engine& engine, bool autoSave);

  bool hasSavedData() const;
  // False when nothing is stored (data untouched) or when the stored text is not a
  // game data record: then data is fresh, the text is backed up and one line logged,
  // and the caller goes on as on a first run.
  bool Load();
  // Stores data and flushes the preferences store; false when it could not be written.
  bool Save();
  void ResetData();

 protected:
  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  PreferencesStore* prefs() const;
};

}  // namespace dd
