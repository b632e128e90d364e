#include "app/DataHome.h"

#include <unistd.h>

#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/MemoryPreferences.h"
#include "platform/storage/SqlitePreferences.h"

namespace dd {

std::optional<DataHome> DataHome::Open(const std::string& path, const Log& log, std::string* error) {
  DataHome home;
  home.path = path;
  DataFolder folder(path, log.Printer(Log::Level::Warning));
  // A folder we may not write (read-only media, wrong owner) is not an error: the game
  // plays, it just cannot keep anything.
  if (!folder.EnsureExists() || access(path.c_str(), W_OK) != 0) {
    log.Warning("The data folder " + path + " cannot be created; the game runs without saving");
    home.prefs = std::make_unique<MemoryPreferences>();
    return home;
  }
  std::string lockError;
  home.lock = FolderLock::TryAcquire(path, &lockError);
  if (!home.lock) {
    if (error) *error = lockError.empty() ? "the data folder " + path + " is in use by another game" : lockError;
    return std::nullopt;
  }
  home.prefs = SqlitePreferences::Open(path, log.Printer(Log::Level::Warning));
  return home;
}

std::unique_ptr<PreferencesStore> DataHome::OpenForReading(const std::string& path, const Log& log) {
  DataFolder folder(path);
  if (!folder.Exists(SqlitePreferences::kFileName)) return nullptr;
  return SqlitePreferences::Open(path, log.Printer(Log::Level::Warning));
}

}  // namespace dd
