#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace dd {

// A signed-in session: a random opaque id in SECRETS/SERVICE.session. The secrets folder
// is the user's alone (0700) and the file too (0600), so another account on the machine
// cannot take the session. Nothing else is stored in it, and the id is never printed.
class SessionFile {
 public:
  static std::string SecretsFolder(const std::string& dataDir) { return dataDir + "/secrets"; }
  // `bytes` from the system's secure random source as hex; none when it fails.
  static std::optional<std::string> RandomHex(std::size_t bytes);

  SessionFile(std::string secretsFolder, std::string service);

  // A fresh id replaces any earlier one; false with the reason when it cannot be kept.
  bool Create(std::string* error);
  // True while a well-formed id is stored and only the user can read it.
  bool Valid() const;
  void Remove();
  const std::string& path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

}  // namespace dd
