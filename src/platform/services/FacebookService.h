#pragma once
#include <functional>
#include <string>
#include <vector>

namespace dd {

// The social network's client library as the game needs it. Completions arrive on the
// main loop at a later frame, never from inside the call that asked.
class FacebookService {
 public:
  struct LoginResult {
    bool cancelled = false;
    std::string error;                 // empty: no error
    std::vector<std::string> granted;  // permissions the person gave
    std::vector<std::string> declined;
  };
  struct GraphResult {
    bool cancelled = false;
    std::string error;  // empty: the answer is in `text`
    std::string text;   // the JSON answer
  };

  virtual ~FacebookService() = default;
  virtual bool IsInitialized() const = 0;
  // `onInitComplete` runs once the library is ready; never when it cannot become so.
  virtual void Init(std::function<void()> onInitComplete) = 0;
  virtual void ActivateApp() = 0;
  virtual bool IsLoggedIn() const = 0;
  virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                        std::function<void(const LoginResult&)> done) = 0;
  virtual void LogOut() = 0;
  virtual void GraphGet(const std::string& path, std::function<void(const GraphResult&)> done) = 0;
};

}  // namespace dd
