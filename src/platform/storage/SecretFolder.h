#pragma once
#include <optional>
#include <string>

#include "platform/storage/DataFolder.h"
#include "platform/storage/LogFn.h"

namespace dd {

// The part of the data folder only this user may enter (0700, files 0600): tokens and
// ids that would let someone else act as the player. It lies beside the game data,
// never in it, so `data export` and the logs never carry what it holds.
class SecretFolder {
 public:
  static constexpr const char* kFolderName = "private";

  // "{dataFolder}/private".
  SecretFolder(const std::string& dataFolder, LogFn log = {});

  const std::string& path() const { return folder_.path(); }
  // Creates the folder when missing and takes away any access of others it has;
  // false (with a line) when it cannot be made private.
  bool EnsurePrivate();
  std::optional<std::string> ReadText(const std::string& id);
  bool WriteText(const std::string& id, const std::string& text);
  void Remove(const std::string& id);

 private:
  DataFolder folder_;
  LogFn log_;
  bool checked_ = false;
};

}  // namespace dd
