#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/storage/FolderLock.h"
#include "platform/storage/PreferencesStore.h"

namespace dd {

class Log;

// The game's data folder, opened for one process: locked so that two games never write
// the same store, with its preferences store inside. A folder that cannot be created,
// locked or written still gives a working store, holding the saved values when they
// can be read, so the game runs on them without saving (and says so in one line).
struct DataHome {
  std::string path;
  std::unique_ptr<FolderLock> lock;
  std::unique_ptr<PreferencesStore> prefs;
  // True when what is set in prefs reaches the disk.
  bool saves = false;

  // None (with the reason in `error`) when another game holds the folder.
  static std::optional<DataHome> Open(const std::string& path, const Log& log, std::string* error);
};

}  // namespace dd
