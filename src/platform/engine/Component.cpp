/*
 * Switches a component on and off and hands its delayed calls and routines to the engine's
 * scheduler with the component as their owner. Methods are registered by name: Invoke checks the
 * name up front, and CallMethod looks it up when it runs. The engine is reached through
 * gameObject_, so these calls need an attached component.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace dd {

Component::~Component() { MarkDestroyed(); }

Transform& Component::transform() const { return gameObject_->transform(); }

Engine& Component::engine() const { return gameObject_->engine(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Before Awake or on an inactive object, only the flag changes here.
  if (!gameObject_ || !awoken_ || !gameObject_->activeInHierarchy() || destroyed_) return;
  if (value && !enabledCalled_) {
    // Set before the callback, so SetEnabled(false) inside OnEnable still sends the matching
    // OnDisable.
    enabledCalled_ = true;
    OnEnable();
    if (!started_) engine().QueueStart(*this);
  } else if (!value && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

void Component::RegisterMethod(const std::string& name, std::function<void()> method) {
  methods_[name] = std::move(method);
}

void Component::Invoke(const std::string& method, float delaySeconds) {
  if (!methods_.count(method)) {
    engine().log().Error("Invoke: no method \"" + method + "\" on " + gameObject_->name());
    return;
  }
  // Due in scaled time: a delay of 2 asked for at time 10 falls due at 12.
  engine().scheduler().Invoke(*this, method, engine().time().time + delaySeconds);
}

void Component::CancelInvoke() { engine().scheduler().Cancel(*this); }

void Component::CancelInvoke(const std::string& method) { engine().scheduler().Cancel(*this, method); }

bool Component::IsInvoking(const std::string& method) const { return engine().scheduler().IsInvoking(*this, method); }

bool Component::CallMethod(const std::string& method) {
  auto it = methods_.find(method);
  if (it == methods_.end()) return false;
  // Copy: the method may register or replace methods while it runs.
  auto fn = it->second;
  fn();
  return true;
}

int Component::StartRoutine(Routine routine) {
  return engine().scheduler().Start(*this, std::move(routine), engine().time(), engine().log());
}

void Component::StopRoutine(int id) { engine().scheduler().Stop(id); }

void Component::StopAllRoutines() { engine().scheduler().Stop(*this); }

}  // namespace dd
