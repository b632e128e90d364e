#include "app/DataHome.h"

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
  if (!folder.EnsureExists()) {
    log.Warning("The data folder " + path + " cannot be created; the game runs without saving");
    home.prefs = std::make_unique<MemoryPreferences>();
    return home;
  }
  std::string lockError;
  FolderLock::Failure failure = FolderLock::Failure::None;
  home.lock = FolderLock::TryAcquire(path, &lockError, &failure);
  if (failure == FolderLock::Failure::Held) {
    if (error) *error = lockError;
    return std::nullopt;
  }
  if (!home.lock) {
    // Without the lock nothing may be written (another game might be writing), but
    // what was saved can still be played on.
    SqlitePreferences::Snapshot saved = SqlitePreferences::Read(path);
    log.Warning("The data folder " + path + " cannot be locked (" + lockError + "); the game runs " +
                (saved.status == SqlitePreferences::Snapshot::Status::Read ? "on its saved data " : "") +
                "without saving");
    home.prefs = std::make_unique<MemoryPreferences>(std::move(saved.values));
    return home;
  }
  home.prefs = SqlitePreferences::Open(path, log.Printer(Log::Level::Warning));
  home.saves = dynamic_cast<SqlitePreferences*>(home.prefs.get()) != nullptr;
  return home;
}

}  // namespace dd
