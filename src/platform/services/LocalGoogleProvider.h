#pragma once
#include <iosfwd>
#include <string>

#include "platform/services/GoogleSignInService.h"
#include "platform/services/LocalAccount.h"
#include "platform/services/SessionFile.h"

namespace dd {

class Engine;

// The sign-in service on this machine: the local account in the data folder, the
// person's consent through the in-game question, a session file in the secrets folder
// while signed in. Every sign-in completes on a worker thread of its task, even the
// ones refused at once (no client id: "client id not configured"; an unreadable
// account), so the hand-over to the main loop is always the real one.
class LocalGoogleProvider : public GoogleSignInService {
 public:
  struct Options {
    std::string dataDir;
    // One "account" JSON line per sign-in outcome and sign-out; none: silent.
    std::ostream* jsonLines = nullptr;
  };
  // Status codes of a faulted sign-in, as the service numbers them.
  static constexpr int kDeveloperError = 10, kInternalError = 8, kAccessDenied = 16;

  static LocalGoogleProvider& Install(Engine& engine, Options options);
  LocalGoogleProvider(Engine& engine, Options options);

  void SetConfiguration(const Configuration& configuration) override { configuration_ = configuration; }
  std::unique_ptr<Task> SignIn(std::function<void(Outcome)> completion) override;
  void SignOut() override;
  bool signedIn() const { return session_.Valid(); }

 private:
  void Line(const char* action, const char* outcome) const;

  Engine& engine_;
  Options options_;
  LocalAccount account_;
  SessionFile session_;
  Configuration configuration_;
};

}  // namespace dd
