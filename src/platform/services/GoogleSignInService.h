#pragma once
#include <functional>
#include <memory>
#include <string>

namespace dd {

// The sign-in library as the game needs it. The completion of a sign-in runs on the
// library's own worker thread, as on a phone: whoever receives it hands it to the
// main loop. The task returned by SignIn owns that thread; dropping the task stops the
// sign-in and waits for the thread, so the completion never runs after it is gone.
class GoogleSignInService {
 public:
  struct Configuration {
    std::string webClientId;
    bool requestIdToken = true;
    bool useGameSignIn = false;
  };
  struct User {
    std::string displayName;
    std::string imageUrl;  // absolute address
    std::string idToken;   // memory only: never stored, never printed
  };
  enum class Status { Success, Canceled, Faulted };
  struct Outcome {
    Status status = Status::Faulted;
    User user;
    int errorCode = 0;
    std::string errorMessage;
  };
  class Task {
   public:
    virtual ~Task() = default;
  };

  virtual ~GoogleSignInService() = default;
  virtual void SetConfiguration(const Configuration& configuration) = 0;
  virtual std::unique_ptr<Task> SignIn(std::function<void(Outcome)> completion) = 0;
  virtual void SignOut() = 0;
};

}  // namespace dd
