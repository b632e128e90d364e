#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/services/FacebookService.h"
#include "platform/services/LocalAccount.h"
#include "platform/services/SessionFile.h"

namespace dd {

class ConsentGate;
class Engine;

// The social network on this machine: the local account in the data folder, the
// person's consent through the in-game question, the session in the secrets folder
// (so the log-in holds across runs until log-out removes it). The Graph path of the
// profile picture answers a file:// address of the account picture scaled to the asked
// size, written beside the account; any other path is an error. Without an app id (the
// game's keys hold only a placeholder) it never initialises.
class LocalFacebookProvider : public FacebookService, public EngineSystem {
 public:
  struct Options {
    std::string dataDir;
    std::string appId;  // empty: not configured
    // One "account" JSON line per log-in and log-out; none: silent.
    std::ostream* jsonLines = nullptr;
  };
  static constexpr int kMaxPictureSide = 2048;

  static LocalFacebookProvider& Install(Engine& engine, Options options);
  LocalFacebookProvider(Engine& engine, Options options);

  bool IsInitialized() const override { return initialized_; }
  void Init(std::function<void()> onInitComplete) override;
  void ActivateApp() override;
  bool IsLoggedIn() const override { return initialized_ && session_.Valid(); }
  void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                std::function<void(const LoginResult&)> done) override;
  void LogOut() override;
  void GraphGet(const std::string& path, std::function<void(const GraphResult&)> done) override;

  int activations() const { return activations_; }
  void BeginFrame() override;

 private:
  void Later(std::function<void()> step) { later_.push_back(std::move(step)); }
  GraphResult PictureAnswer(const std::string& query) const;
  void Line(const char* action, const std::string& outcome) const;

  Engine& engine_;
  Options options_;
  LocalAccount account_;
  SessionFile session_;
  bool initialized_ = false;
  bool initStarted_ = false;
  int activations_ = 0;
  std::vector<std::function<void()>> later_;
};

}  // namespace dd
