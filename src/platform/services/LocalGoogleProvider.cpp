/*
 * Signs a person in with an account from the data folder and hands the outcome over on a worker
 * thread. SignIn starts a task whose thread sleeps on a shared Mailbox; the consent answer, or an
 * early refusal, is posted there and wakes the thread to run the completion. Dropping the task
 * stops the wait and joins the thread. The client id must be set through SetConfiguration before
 * SignIn, or the sign-in is refused.
 */
#include "platform/services/LocalGoogleProvider.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/services/ConsentGate.h"

namespace dd {
namespace {

constexpr const char* kService = "google";

// The consent answer, from the main loop to the worker waiting for it.
struct Mailbox {
  // Guards outcome and stop, which the worker and the main loop both touch.
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<GoogleSignInService::Outcome> outcome;
  bool stop = false;
};

class LocalSignInTask : public GoogleSignInService::Task {
 public:
  LocalSignInTask(std::shared_ptr<Mailbox> mailbox, std::function<void(GoogleSignInService::Outcome)> completion)
      : mailbox_(std::move(mailbox)) {
    // The thread holds its own share of the mailbox and captures nothing of the task object.
    worker_ = std::thread([mailbox = mailbox_, completion = std::move(completion)] {
      std::unique_lock lock(mailbox->mutex);
      // The condition is tested before sleeping too, so an outcome posted before the thread got
      // this far is not missed, and a spurious wake-up goes back to sleep.
      mailbox->changed.wait(lock, [&] { return mailbox->stop || mailbox->outcome; });
      if (!mailbox->outcome) return;  // dropped before an answer: nobody is listening
      GoogleSignInService::Outcome outcome = std::move(*mailbox->outcome);
      // Released first, so a slow completion does not hold up anyone who needs the mailbox.
      lock.unlock();
      completion(std::move(outcome));
    });
  }
  // Sets stop under the mutex; otherwise the worker could find it false and fall asleep just after
  // the notification. The join waits for a completion already running, so a completion must not
  // destroy its own task: the thread would be joining itself.
  ~LocalSignInTask() override {
    {
      std::lock_guard lock(mailbox_->mutex);
      mailbox_->stop = true;
    }
    mailbox_->changed.notify_all();
    worker_.join();
  }

 private:
  std::shared_ptr<Mailbox> mailbox_;
  std::thread worker_;
};

void Post(Mailbox& mailbox, GoogleSignInService::Outcome outcome) {
  {
    std::lock_guard lock(mailbox.mutex);
    mailbox.outcome = std::move(outcome);
  }
  mailbox.changed.notify_all();
}

GoogleSignInService::Outcome Faulted(int code, std::string message) {
  GoogleSignInService::Outcome o;
  o.status = GoogleSignInService::Status::Faulted;
  o.errorCode = code;
  o.errorMessage = std::move(message);
  return o;
}

}  // namespace

LocalGoogleProvider& LocalGoogleProvider::Install(Engine& engine, Options options) {
  if (auto* existing = engine.services().Get<LocalGoogleProvider>()) return *existing;
  auto& provider = engine.services().Own(std::make_unique<LocalGoogleProvider>(engine, std::move(options)));
  engine.services().Provide<GoogleSignInService>(&provider);
  return provider;
}

LocalGoogleProvider::LocalGoogleProvider(Engine& engine, Options options)
    : engine_(engine),
      options_(std::move(options)),
      account_(LocalAccount::AccountsRoot(options_.dataDir), kService),
      session_(SessionFile::SecretsFolder(options_.dataDir), kService) {}

std::unique_ptr<GoogleSignInService::Task> LocalGoogleProvider::SignIn(std::function<void(Outcome)> completion) {
  auto mailbox = std::make_shared<Mailbox>();
  // The waiting thread exists before anything can be refused, so the early failures below travel
  // the same way as a real answer.
  auto task = std::make_unique<LocalSignInTask>(mailbox, std::move(completion));
  if (configuration_.webClientId.empty()) {
    Line("login", "fail");
    Post(*mailbox, Faulted(kDeveloperError, "client id not configured"));
    return task;
  }
  std::string problem;
  std::optional<LocalAccount::Profile> profile = account_.Open(&problem);
  if (!profile) {
    Line("login", "fail");
    Post(*mailbox, Faulted(kInternalError, problem));
    return task;
  }
  // The weak hold: a task dropped before the answer leaves the mailbox to nobody.
  std::weak_ptr<Mailbox> weak = mailbox;
  ConsentGate::Install(engine_).Ask("Google", profile->displayName, [this, weak, profile](ConsentAnswer answer) {
    // Null once the task and its worker are gone. The answer still acts on the session and the
    // report line; only the Post is left out.
    auto box = weak.lock();
    Outcome outcome;
    std::string why;
    switch (answer) {
      case ConsentAnswer::Allow:
        // Without a session there is no sign-in: the outcome becomes a fault, and answer is
        // changed so that the line reports a failure.
        if (!session_.Create(&why)) {
          outcome = Faulted(kInternalError, why);
          answer = ConsentAnswer::Fail;
          break;
        }
        outcome.status = Status::Success;
        outcome.user = {profile->displayName, "file://" + profile->picturePath,
                        SessionFile::RandomHex(24).value_or("")};
        break;
      case ConsentAnswer::Deny:
        // A refusal is a fault with its own code, 16, while closing the question below is a
        // Canceled status without one.
        outcome = Faulted(kAccessDenied, "the person refused the permission");
        break;
      case ConsentAnswer::Cancel:
        outcome.status = Status::Canceled;
        break;
      case ConsentAnswer::Fail:
        outcome = Faulted(kInternalError, "the consent question could not be asked");
        break;
    }
    Line("login", ConsentAnswerName(answer));
    if (box) Post(*box, std::move(outcome));
  });
  return task;
}

void LocalGoogleProvider::SignOut() {
  session_.Remove();
  Line("logout", "done");
}

void LocalGoogleProvider::Line(const char* action, const char* outcome) const {
  account_.Report(options_.jsonLines, engine_.time().frameCount, action, outcome);
}

}  // namespace dd
