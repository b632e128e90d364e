#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/storage/FolderLock.h"
#include "platform/storage/PreferencesStore.h"

namespace dd {

class Log;

// The game's data folder, opened for one process: locked so that two games never write
// the same store, with its preferences store inside. A folder that cannot be created
// or written still gives a working (in-memory) store, so the game runs without saving.
struct DataHome {
  std::string path;
  std::unique_ptr<FolderLock> lock;
  std::unique_ptr<PreferencesStore> prefs;

  // None (with the reason in `error`) when another game holds the folder.
  static std::optional<DataHome> Open(const std::string& path, const Log& log, std::string* error);
  // The store of an existing folder without taking the lock; none when there is none.
  static std::unique_ptr<PreferencesStore> OpenForReading(const std::string& path, const Log& log);
};

}  // namespace dd
