#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace dd {

// One service's account on this machine, in the data folder's accounts/SERVICE/:
// `account.json` ({"displayName": TEXT, "picture": FILE}) and the picture beside it.
// The local sign-in providers read it as a real service reads its user's profile.
class LocalAccount {
 public:
  struct Profile {
    std::string displayName;
    std::string picturePath;  // absolute
  };
  // Names and pictures from outside stay small.
  static constexpr std::size_t kMaxNameBytes = 64;
  static constexpr std::size_t kMaxFileBytes = 64 * 1024;

  static std::string AccountsRoot(const std::string& dataDir) { return dataDir + "/accounts"; }

  LocalAccount(std::string accountsRoot, std::string service);

  const std::string& folder() const { return folder_; }
  const std::string& service() const { return service_; }
  // Makes the account when the folder has none yet: the user's name on this machine and
  // a drawn picture. An account already there, even a broken one, is left as it is.
  bool EnsureExists(std::string* error);
  // The account as stored, or none with the reason in words.
  std::optional<Profile> Load(std::string* error) const;
  // EnsureExists, then Load: what a sign-in reads.
  std::optional<Profile> Open(std::string* error);
  // One "account" JSON line for what a provider did with this account; nothing when
  // `out` is none. Never carries a session or a token.
  void Report(std::ostream* out, int64_t frame, const char* action, const std::string& outcome) const;

 private:
  bool Fail(std::string* error, const std::string& why) const;

  std::string folder_;
  std::string service_;
};

}  // namespace dd
