#pragma once
#include <memory>
#include <string>

namespace dd {

// Exclusive use of a data folder for the life of the object, so two games never
// write the same files. An flock on DIR/.lock: the kernel drops it when the process
// dies, so a crash never leaves the folder locked. flock belongs to the open file
// description, so a second TryAcquire fails in the same process too.
class FolderLock {
  struct Token {
    explicit Token() = default;
  };

 public:
  static constexpr const char* kFileName = ".lock";

  // Why there is no lock: another game holds the folder, or the lock file cannot be
  // had at all (a folder in its place, no permission to create it).
  enum class Failure { None, Held, Unavailable };

  // The folder must exist (DataFolder::EnsureExists first). Null when the folder is
  // held by another lock (or cannot be locked); *error (when given) then says why in
  // one line and *failure (when given) which of the two it is.
  static std::unique_ptr<FolderLock> TryAcquire(const std::string& dir, std::string* error, Failure* failure = nullptr);

  FolderLock(Token, int fd, std::string path);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  const std::string& path() const { return path_; }

 private:
  int fd_;
  std::string path_;
};

}  // namespace dd
