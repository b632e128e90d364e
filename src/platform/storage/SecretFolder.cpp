/*
 * Stores small texts by id in a subfolder that is closed to other users. Reads and writes first
 * pass a check of the folder's type, owner and mode; once it succeeds, the result is remembered
 * for the life of the object.
 */
#include "platform/storage/SecretFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/storage/StorageLog.h"

namespace dd {

// folder_ is declared before log_, so it copies log before the move empties it.
SecretFolder::SecretFolder(const std::string& dataFolder, LogFn log)
    : folder_(dataFolder + "/" + kFolderName, log), log_(std::move(log)) {}

bool SecretFolder::EnsurePrivate() {
  if (checked_) return true;
  if (!folder_.EnsureExists()) return false;
  struct stat st {};
  // lstat does not follow links, so a symbolic link in the folder's place is refused even if it
  // leads to a folder.
  if (::lstat(path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
    StorageLog(log_, "Private folder: " + path() + " is not a folder of this user; nothing secret is kept");
    return false;
  }
  // Mode 0755 & 077 gives 055, so the folder is narrowed to 0700; a folder already at 0700 skips
  // the chmod.
  if ((st.st_mode & 077) != 0 && ::chmod(path().c_str(), 0700) != 0) {
    StorageLog(log_, "Private folder: cannot make " + path() + " private: " + std::strerror(errno));
    return false;
  }
  checked_ = true;
  return true;
}

std::optional<std::string> SecretFolder::ReadText(const std::string& id) {
  if (!EnsurePrivate()) return std::nullopt;
  auto bytes = folder_.Read(id);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool SecretFolder::WriteText(const std::string& id, const std::string& text) {
  // The data folder writes through a temporary made 0600, renamed into place.
  return EnsurePrivate() && folder_.Write(id, std::vector<uint8_t>(text.begin(), text.end()));
}

void SecretFolder::Remove(const std::string& id) {
  // unlink gets a raw path here, so the id is checked first.
  if (DataFolder::IsValidId(id)) ::unlink(folder_.FilePath(id).c_str());
}

}  // namespace dd
