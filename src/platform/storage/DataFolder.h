#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/LogFn.h"

namespace dd {

// The game's persistent data folder and its files (the avatar picture, exports).
// Files are addressed by an id; FilePath(id) is "{folder}/{id}" with no extension.
// Ids must be plain names: empty ids, ids with a path separator, ".", ".." or a
// leading dot are refused, so no id reaches outside the folder or hits a temporary.
class DataFolder {
 public:
  static constexpr std::size_t kDefaultMaxReadBytes = 16u << 20;

  // $XDG_DATA_HOME/discduel when that variable holds an absolute path, otherwise
  // ~/.local/share/discduel ($HOME, or the passwd entry when HOME is unset).
  static std::string DefaultPath();
  static bool IsValidId(const std::string& id);

  explicit DataFolder(std::string path, LogFn log = {});

  const std::string& path() const { return path_; }
  // Creates the folder and its parents when missing; true when it is a folder now.
  bool EnsureExists();
  // "{folder}/{id}"; the id is not checked here, Write/Read/Exists check it.
  std::string FilePath(const std::string& id) const;
  // Replaces the file in one step: the bytes go to a temporary file in the same
  // folder, are synced, and the temporary is renamed over the old file, so a kill
  // leaves either the old or the new content.
  bool Write(const std::string& id, const std::vector<uint8_t>& bytes);
  // None when missing, unreadable, not a regular file or larger than the cap.
  std::optional<std::vector<uint8_t>> Read(const std::string& id) const;
  bool Exists(const std::string& id) const;

  void setMaxReadBytes(std::size_t bytes) { maxReadBytes_ = bytes; }

 private:
  bool CheckId(const std::string& id) const;

  std::string path_;
  LogFn log_;
  std::size_t maxReadBytes_ = kDefaultMaxReadBytes;
};

}  // namespace dd
