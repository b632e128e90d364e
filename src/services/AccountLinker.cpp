/*
 * Runs a log-in as a chain of callbacks: LogIn asks the account's controller, OnLoggedIn records
 * the link and asks for the picture's address, OnPictureUrl starts the download, and Finish ends
 * the busy state and shows the linked screen. A missing address or a failed download still leads
 * to Finish, because the link is already recorded by then. Callbacks that use the linker hold a
 * Ref and look it up again, as the linker may be gone when an answer arrives.
 */
#include "services/AccountLinker.h"

#include "platform/engine/Engine.h"
#include "services/AnalyticsEvents.h"
#include "services/FBController.h"
#include "services/GoogleController.h"

namespace dd {

void AccountLinker::Init() {
  if (!linkedWith || linkedWith->empty()) return;
  std::optional<DataStorage::Sprite> saved = storage ? storage->LoadSprite(AVATAR) : std::nullopt;
  if (saved) {
    if (onAvatarUpdated) onAvatarUpdated(saved);
    return;
  }
  // Only a Facebook link is fetched again; a Google link without a saved picture ends here.
  if (*linkedWith != FACEBOOK || !fbController) return;
  // No saved picture: fetched once the library is up, quietly; failures change nothing.
  Ref<AccountLinker> self(this);
  fbController->onInitialized.Subscribe([self] {
    AccountLinker* l = self.get();
    if (!l || !l->fbController || !l->fbController->isLoggedIn()) return;
    if (l->analytics) l->analytics->LogCompletingRegistration(FACEBOOK);
    l->fbController->GetProfilePictureUrl(l->avatarSize, l->avatarSize, [self](std::optional<std::string> url) {
      AccountLinker* again = self.get();
      // The empty follow-up keeps this quiet: Finish is not called, so neither busy_ nor the
      // screens change.
      if (again && url && !url->empty()) again->FetchAvatar(*url, [] {});
    });
  });
}

bool AccountLinker::LogIn(int kind) {
  if ((kind != kFacebook && kind != kGoogle) || busy_) return false;
  // Set before the controller is asked, because the answer may come inside the call, as
  // done(false) does below.
  busy_ = true;
  if (screen.showProcessing) screen.showProcessing();
  Ref<AccountLinker> self(this);
  auto done = [self, kind](bool success) {
    if (AccountLinker* l = self.get()) l->OnLoggedIn(kind, success);
  };
  if (kind == kFacebook && fbController)
    fbController->LogIn(done);
  else if (kind == kGoogle && googleController)
    googleController->LogIn(done);
  else
    done(false);
  // True means the attempt was accepted, not that it succeeded: without a controller it has
  // already failed by now.
  return true;
}

void AccountLinker::OnLoggedIn(int kind, bool success) {
  if (!success) {
    Ref<AccountLinker> self(this);
    // The linker stays busy while the failure dialog is open, so LogIn is refused until the player
    // closes it.
    auto closed = [self] {
      AccountLinker* l = self.get();
      if (!l) return;
      l->busy_ = false;
      if (l->screen.showUnlinked) l->screen.showUnlinked();
    };
    if (screen.showLogInFailed)
      screen.showLogInFailed(closed);
    else
      closed();
    return;
  }
  const char* method = kind == kFacebook ? FACEBOOK : GOOGLE;
  if (linkedWith) *linkedWith = method;
  // Sent for Google log-ins too, with that word as the method.
  if (analytics) analytics->LogCompletingRegistration(method);
  Ref<AccountLinker> self(this);
  auto url = [self, kind](std::optional<std::string> address) {
    if (AccountLinker* l = self.get()) l->OnPictureUrl(kind, address);
  };
  if (kind == kFacebook && fbController)
    fbController->GetProfilePictureUrl(avatarSize, avatarSize, url);
  else if (kind == kGoogle && googleController)
    googleController->GetProfilePictureUrl(url);
  else
    url(std::nullopt);
}

void AccountLinker::OnPictureUrl(int kind, const std::optional<std::string>& url) {
  if (!url || url->empty()) {
    engine().log().Info("Not fb url");
    Finish(kind);
    return;
  }
  Ref<AccountLinker> self(this);
  FetchAvatar(*url, [self, kind] {
    if (AccountLinker* l = self.get()) l->Finish(kind);
  });
}

// Calls `then` on a failure as well as on success, and even when the linker is gone, so `then` has
// to check for itself whether the linker still exists.
void AccountLinker::FetchAvatar(const std::string& url, std::function<void()> then) {
  if (!storage) {
    engine().log().Info("Download failed");
    then();
    return;
  }
  Ref<AccountLinker> self(this);
  storage->DownloadSpite(url, [self, then](std::optional<DataStorage::Sprite> sprite) {
    AccountLinker* l = self.get();
    if (l && sprite) {
      l->storage->SaveSprite(AVATAR, *sprite);
      if (l->onAvatarUpdated) l->onAvatarUpdated(sprite);
    } else if (l) {
      l->engine().log().Info("Download failed");
    }
    then();
  });
}

void AccountLinker::Finish(int kind) {
  // Cleared before the screen is told, so a log-in started from showLinked is not refused.
  busy_ = false;
  if (screen.showLinked) screen.showLinked(kind);
}

void AccountLinker::LogOut() {
  if (linkedWith && *linkedWith == FACEBOOK && fbController) fbController->LogOut();
  if (linkedWith && *linkedWith == GOOGLE && googleController) googleController->LogOut();
  // Cleared only after both checks above, which read it to pick the controller to log out.
  if (linkedWith) linkedWith->clear();
  if (onAvatarUpdated) onAvatarUpdated(std::nullopt);
  if (screen.showUnlinked) screen.showUnlinked();
}

}  // namespace dd
