/*
 * Runs delayed calls and coroutine routines against the clocks in Time. Run first takes the due
 * calls out of calls_ and makes them in order, then resumes each routine that is ready. Each entry
 * pairs a Ref that expires with its component and a raw key that is only compared, never
 * dereferenced. Stopping a routine just clears its Ref, and the end of the next pass erases the
 * entry, so no coroutine frame is destroyed while it runs.
 */
#include "platform/engine/Scheduler.h"

#include <algorithm>
#include <exception>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace dd {

void Scheduler::Invoke(Component& owner, const std::string& method, double dueTime) {
  calls_.push_back({Ref<Component>(&owner), &owner, method, dueTime, nextOrder_++});
}

void Scheduler::Cancel(const Component& owner) {
  std::erase_if(calls_, [&](const Call& c) { return c.key == &owner; });
  // Calls of the pass in progress are marked rather than erased, because RunCalls is indexing this
  // vector.
  for (Call& c : runningCalls_)
    if (c.key == &owner) c.cancelled = true;
}

void Scheduler::Cancel(const Component& owner, const std::string& method) {
  std::erase_if(calls_, [&](const Call& c) { return c.key == &owner && c.method == method; });
  for (Call& c : runningCalls_)
    if (c.key == &owner && c.method == method) c.cancelled = true;
}

bool Scheduler::IsInvoking(const Component& owner, const std::string& method) const {
  // Expired entries stay in calls_ until the next pass, so the Ref is tested too. A call being
  // made has already left calls_ and does not count.
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const Call& c) { return c.key == &owner && c.method == method && c.owner; });
}

int Scheduler::Start(Component& owner, Routine routine, const Time& time, const Log& log) {
  Running r{nextRoutineId_++, Ref<Component>(&owner), &owner, std::move(routine)};
  int id = r.id;
  // The first step runs at once, and a routine that finishes in it is never stored. During a pass
  // new routines go to the side list, since growing routines_ would invalidate the reference
  // RunRoutines holds.
  if (Step(r, time, log)) (runningRoutines_ ? startedWhileRunning_ : routines_).push_back(std::move(r));
  return id;
}

void Scheduler::Stop(int id) {
  for (auto* list : {&routines_, &startedWhileRunning_})
    for (auto& r : *list)
      if (r.id == id) r.owner.Reset();
}

void Scheduler::Stop(const Component& owner) {
  for (auto* list : {&routines_, &startedWhileRunning_})
    for (auto& r : *list)
      if (r.key == &owner) r.owner.Reset();
}

void Scheduler::Run(const Time& time, const Log& log) {
  RunCalls(time, log);
  RunRoutines(time, log);
}

void Scheduler::RunCalls(const Time& time, const Log& log) {
  std::erase_if(calls_, [](const Call& c) { return !c.owner; });
  runningCalls_.clear();
  for (const Call& c : calls_)
    if (c.due <= time.time) runningCalls_.push_back(c);
  if (runningCalls_.empty()) return;
  // Removed before any call is made, so a method can schedule itself again without the new entry
  // being lost; even if already due, it waits for the next pass.
  std::erase_if(calls_, [&](const Call& c) { return c.due <= time.time; });
  std::sort(runningCalls_.begin(), runningCalls_.end(), [](const Call& a, const Call& b) {
    // Equal due times keep the order of scheduling: calls due at 2.0, 1.5 and 1.5 run second,
    // third, first.
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (size_t i = 0; i < runningCalls_.size(); ++i) {
    // A call cancelled by an earlier call of this pass must not run.
    Call c = runningCalls_[i];
    Component* owner = c.owner.get();
    if (c.cancelled || !owner || owner->gameObject().destroyed()) continue;
    if (!owner->CallMethod(c.method))
      log.Error("Invoke: no method \"" + c.method + "\" on " + owner->gameObject().name());
  }
  runningCalls_.clear();
}

void Scheduler::RunRoutines(const Time& time, const Log& log) {
  runningRoutines_ = true;
  for (size_t i = 0; i < routines_.size(); ++i) {
    Running& r = routines_[i];
    Component* owner = r.owner.get();
    // Deactivating the object ends its routines rather than pausing them; reactivating does not
    // bring them back.
    if (!owner || !owner->gameObject().activeInHierarchy()) {
      r.owner.Reset();
      continue;
    }
    if (!r.routine.Ready(time.time, time.unscaledTime, time.frameCount)) continue;
    if (!Step(r, time, log)) r.owner.Reset();
  }
  runningRoutines_ = false;
  for (auto& r : startedWhileRunning_) routines_.push_back(std::move(r));
  startedWhileRunning_.clear();
  // Erasing an entry destroys its Routine and with it the coroutine frame.
  std::erase_if(routines_, [](const Running& r) { return !r.owner || r.routine.done(); });
}

bool Scheduler::Step(Running& r, const Time& time, const Log& log) {
  try {
    r.routine.Resume(time.time, time.unscaledTime, time.frameCount);
  } catch (const std::exception& e) {
    log.Error(std::string("routine failed: ") + e.what());
    // A routine that throws is logged and dropped by the caller, and the others carry on.
    return false;
  }
  return !r.routine.done();
}

}  // namespace dd
