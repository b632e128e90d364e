#pragma once
#include <functional>
#include <string>
#include <unordered_map>

#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace dd {

class Engine;
class GameObject;
class Transform;
struct Collision;

// Behaviour attached to a GameObject. The engine calls, in this order over a
// component's life: Awake (once, when its object is first active), OnEnable (every
// activation), Start (once, before its first Update), then every frame Update and
// LateUpdate and every physics step FixedUpdate while enabled and active; OnDisable
// on deactivation and OnDestroy at the end. Starts of different components run in no
// promised order.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Delayed calls by method name, in scaled game time (frozen at time scale 0). The
  // name must have been registered with RegisterMethod; the call dies with the object.
  void RegisterMethod(const std::string& name, std::function<void()> method);
  void Invoke(const std::string& method, float delaySeconds);
  void CancelInvoke();
  void CancelInvoke(const std::string& method);
  bool IsInvoking(const std::string& method) const;
  // Runs a registered method now; false when there is none of that name.
  bool CallMethod(const std::string& method);

  // Timed routines: runs `routine` to its first wait now, then resumes it on the main
  // loop. Returns an id for StopRoutine.
  int StartRoutine(Routine routine);
  void StopRoutine(int id);
  void StopAllRoutines();

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // The physics layer calls these every step a contact lasts, for every component of
  // both objects. The base versions note that this component has no handler, so that
  // later contacts skip it; an override must therefore not call them.
  virtual void OnCollisionEnter(const Collision&) { collisionHandlers_ &= ~kEnterHandler; }
  virtual void OnCollisionStay(const Collision&) { collisionHandlers_ &= ~kStayHandler; }
  virtual void OnCollisionExit(const Collision&) { collisionHandlers_ &= ~kExitHandler; }
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class ComponentEvents;

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool destroyed_ = false;
  static constexpr unsigned char kEnterHandler = 1, kStayHandler = 2, kExitHandler = 4;
  unsigned char collisionHandlers_ = kEnterHandler | kStayHandler | kExitHandler;  // not yet ruled out
  std::unordered_map<std::string, std::function<void()>> methods_;
};

// The engine's way in to a component's lifecycle; also lets other platform layers
// (physics) deliver collision callbacks without making them public on Component.
class ComponentEvents {
 public:
  static void Awake(Component& c) { c.Awake(); }
  static void OnEnable(Component& c) { c.OnEnable(); }
  static void Start(Component& c) { c.Start(); }
  static void Update(Component& c) { c.Update(); }
  static void LateUpdate(Component& c) { c.LateUpdate(); }
  static void FixedUpdate(Component& c) { c.FixedUpdate(); }
  static void OnDisable(Component& c) { c.OnDisable(); }
  static void OnDestroy(Component& c) { c.OnDestroy(); }
  static void CollisionEnter(Component& c, const Collision& k) { c.OnCollisionEnter(k); }
  static void CollisionStay(Component& c, const Collision& k) { c.OnCollisionStay(k); }
  static void CollisionExit(Component& c, const Collision& k) { c.OnCollisionExit(k); }
  // False once the component has shown it has no handler of that kind.
  static bool MayHandleCollisionEnter(const Component& c) { return c.collisionHandlers_ & Component::kEnterHandler; }
  static bool MayHandleCollisionStay(const Component& c) { return c.collisionHandlers_ & Component::kStayHandler; }
  static bool MayHandleCollisionExit(const Component& c) { return c.collisionHandlers_ & Component::kExitHandler; }
  static void ApplicationPause(Component& c, bool p) { c.OnApplicationPause(p); }
  static void ApplicationFocus(Component& c, bool f) { c.OnApplicationFocus(f); }
  static void ApplicationQuit(Component& c) { c.OnApplicationQuit(); }
};

}  // namespace dd
