#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/services/GoogleSignInService.h"

namespace dd {

// The sign-in account for the game. The library completes a sign-in on its own worker
// thread; that thread only stores the user (under a lock) and then the stage (atomic),
// and the per-frame step on the main loop turns the stage into the caller's answer, so
// every callback runs on the main loop, exactly once. The sign-in's task is owned
// here, so its worker never outlives the controller. The ID token stays in memory and
// is never written to a log.
class GoogleController : public Component {
 public:
  enum class Stage : int { None = 0, Processing = 1, Success = 2 };
  // The stage value of a sign-in that failed or was cancelled.
  static constexpr int kFailed = 3;

  bool debugLogEnabled = true;
  std::string androidClientId;
  std::string iOSClientId;

  const std::string& clientId() const { return androidClientId; }
  void Init();
  void LogIn(std::function<void(bool)> callback);
  void LogOut();
  // The signed-in user's picture address, or none before the first success.
  void GetProfilePictureUrl(std::function<void(std::optional<std::string>)> callback);
  int stage() const { return stage_.load(); }
  // The completion as the library delivers it, on whatever thread it runs.
  void OnAuthenticationFinished(GoogleSignInService::Outcome outcome);

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  GoogleSignInService* service() const;
  void DebugLog(const std::string& line) const;

  GoogleSignInService::Configuration configuration_;
  std::function<void(bool)> callback_;
  mutable std::mutex userMutex_;
  std::optional<GoogleSignInService::User> user_;  // guarded by userMutex_
  std::string failure_;                            // guarded by userMutex_: the line to log
  std::atomic<int> stage_{0};
  // Last: destroyed first, joining the worker before the fields it writes go away.
  std::unique_ptr<GoogleSignInService::Task> task_;
};

}  // namespace dd
