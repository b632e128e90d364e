#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace dd {

class Log;
struct Time;

// Delayed calls by method name and timed routines of one engine, run on the main loop
// between Update and LateUpdate.
class Scheduler {
 public:
  void Invoke(Component& owner, const std::string& method, double dueTime);
  void Cancel(const Component& owner);
  void Cancel(const Component& owner, const std::string& method);
  bool IsInvoking(const Component& owner, const std::string& method) const;
  size_t pendingCalls() const { return calls_.size(); }

  int Start(Component& owner, Routine routine, const Time& time, const Log& log);
  void Stop(int id);
  void Stop(const Component& owner);

  // Runs the calls that were due when the pass began, in due order, then the routines
  // whose waits are over. Work added meanwhile waits for a later frame.
  void Run(const Time& time, const Log& log);

 private:
  struct Call {
    Ref<Component> owner;
    const Component* key;
    std::string method;
    double due;
    uint64_t order;
    bool cancelled = false;
  };
  struct Running {
    int id;
    Ref<Component> owner;
    const Component* key;
    Routine routine;
  };
  void RunCalls(const Time& time, const Log& log);
  void RunRoutines(const Time& time, const Log& log);
  static bool Step(Running& r, const Time& time, const Log& log);

  std::vector<Call> calls_;
  std::vector<Call> runningCalls_;  // the due calls of the pass in progress
  std::vector<Running> routines_;
  std::vector<Running> startedWhileRunning_;  // appended after the pass
  bool runningRoutines_ = false;
  uint64_t nextOrder_ = 0;
  int nextRoutineId_ = 1;
};

}  // namespace dd
