#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "progression/DataStorage.h"

namespace dd {

class AnalyticsEvents;
class FBController;
class GoogleController;

// The player's profile linked to an account: the log-in flow of the profile screen's
// link buttons (processing screen, the account's log-in, the registration event, the
// picture address, the download, the avatar saved and shown), the unlinking, and the
// saved avatar brought back at start-up. What the screens show goes through `Screen`,
// so the profile screen and the shared dialogs plug in without this knowing them.
//
// Every log-in ends in exactly one of showLinked or (after the failure dialog)
// showUnlinked; while it runs, busy() is true and a second one is refused.
class AccountLinker : public Component {
 public:
  static constexpr const char* AVATAR = DataStorage::kAvatar;
  static constexpr const char* FACEBOOK = "facebook";
  static constexpr const char* GOOGLE = "google";
  enum Kind { kFacebook = 0, kGoogle = 1 };

  struct Screen {
    std::function<void()> showProcessing;
    // The "LogInFailedDialog" message; `closed` runs when the player closes it.
    std::function<void(std::function<void()> closed)> showLogInFailed;
    std::function<void(int kind)> showLinked;
    std::function<void()> showUnlinked;
  };

  int avatarSize = 240;
  FBController* fbController = nullptr;
  GoogleController* googleController = nullptr;
  // Where a linked account's registration event goes; none: not sent.
  AnalyticsEvents* analytics = nullptr;
  DataStorage* storage = nullptr;
  // The stored `linkedWith` of the player; empty when not linked.
  std::string* linkedWith = nullptr;
  // The picture for the player panel; none for the default one.
  std::function<void(std::optional<DataStorage::Sprite>)> onAvatarUpdated;
  Screen screen;

  // At start-up, before the account controllers' Init: the saved avatar, or for a
  // Facebook link without one, the picture fetched once the library is up.
  void Init();
  // False (and nothing shown) for a kind other than 0 or 1, or while a log-in runs.
  bool LogIn(int kind);
  void LogOut();
  bool isLinked() const { return linkedWith && !linkedWith->empty(); }
  // The linked kind for the profile screen: 0 for Facebook, 1 otherwise.
  int linkedKind() const { return linkedWith && *linkedWith == FACEBOOK ? kFacebook : kGoogle; }
  bool busy() const { return busy_; }

 private:
  void OnLoggedIn(int kind, bool success);
  void OnPictureUrl(int kind, const std::optional<std::string>& url);
  void Finish(int kind);
  void FetchAvatar(const std::string& url, std::function<void()> then);

  bool busy_ = false;
};

}  // namespace dd
