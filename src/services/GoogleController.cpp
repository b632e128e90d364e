#include "services/GoogleController.h"

#include <utility>

#include "platform/engine/Engine.h"
#include "services/ServiceKeys.h"

namespace dd {

GoogleSignInService* GoogleController::service() const { return engine().services().Get<GoogleSignInService>(); }

void GoogleController::DebugLog(const std::string& line) const {
  if (debugLogEnabled) engine().log().Info(line);
}

void GoogleController::Init() {
  // A placeholder is no client id at all: the sign-in then fails as not configured.
  configuration_ = {ServiceKeys::IsPlaceholder(androidClientId) ? std::string() : androidClientId, true, false};
  callback_ = nullptr;
  stage_ = static_cast<int>(Stage::None);
}

void GoogleController::LogIn(std::function<void(bool)> callback) {
  // A caller still waiting is answered before the next one takes its place: every
  // caller hears exactly once.
  task_.reset();
  if (auto waiting = std::exchange(callback_, std::move(callback))) waiting(false);
  GoogleSignInService* google = service();
  if (!google) {
    DebugLog("Got Unexpected Exception?!? no sign-in service on this build");
    stage_ = kFailed;
    return;
  }
  stage_ = static_cast<int>(Stage::Processing);
  google->SetConfiguration({configuration_.webClientId, true, false});
  task_ =
      google->SignIn([this](GoogleSignInService::Outcome outcome) { OnAuthenticationFinished(std::move(outcome)); });
}

void GoogleController::OnAuthenticationFinished(GoogleSignInService::Outcome outcome) {
  // The log lines go out on the main loop (the engine's log is not the worker's); only
  // the user and then the stage are written here.
  if (outcome.status == GoogleSignInService::Status::Success) {
    {
      std::lock_guard lock(userMutex_);
      user_ = std::move(outcome.user);
    }
    stage_ = static_cast<int>(Stage::Success);
    return;
  }
  {
    std::lock_guard lock(userMutex_);
    failure_ = outcome.status == GoogleSignInService::Status::Canceled
                   ? std::string("Canceled")
                   : "Got Error: " + std::to_string(outcome.errorCode) + " " + outcome.errorMessage;
  }
  stage_ = kFailed;
}

void GoogleController::Update() {
  if (!callback_) return;
  int stage = stage_.load();
  if (stage != static_cast<int>(Stage::Success) && stage != kFailed) return;
  {
    std::lock_guard lock(userMutex_);
    if (stage == kFailed && !failure_.empty()) DebugLog(failure_);
    if (stage != kFailed && user_) DebugLog("Welcome: " + user_->displayName + "!");
    failure_.clear();
  }
  auto callback = std::move(callback_);
  callback_ = nullptr;
  stage_ = static_cast<int>(Stage::None);
  task_.reset();
  callback(stage != kFailed);
}

void GoogleController::LogOut() {
  if (GoogleSignInService* google = service()) google->SignOut();
}

void GoogleController::GetProfilePictureUrl(std::function<void(std::optional<std::string>)> callback) {
  std::optional<std::string> url;
  {
    std::lock_guard lock(userMutex_);
    if (user_) url = user_->imageUrl;
  }
  if (url) DebugLog("Picture: " + *url);
  callback(url);
}

void GoogleController::OnDestroy() {
  task_.reset();
  if (auto callback = std::move(callback_)) {
    callback_ = nullptr;
    callback(false);
  }
}

}  // namespace dd
