#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/Services.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace dd {

// One game instance: its objects, scenes, clocks, random source, scheduler and
// services. Nothing here is global, so tests run two engines side by side.
//
// A frame (Frame(dt)) runs: pending scene load → systems' BeginFrame → fixed physics
// steps (FixedUpdate, then the systems' FixedStep with its collision callbacks) →
// Start of new components → Update → delayed calls and routines → LateUpdate →
// destruction of objects ended this frame → Render.
class Engine {
 public:
  struct Options {
    std::optional<uint64_t> seed;  // none: seeded from entropy
    Log::Sink logSink;             // none: stderr
  };

  Engine();
  explicit Engine(Options options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  const Log& log() const { return log_; }
  Log& log() { return log_; }
  Services& services() { return services_; }
  SceneManager& scenes() { return scenes_; }
  TemplateRegistry& templates() { return templates_; }
  Application& application() { return application_; }
  Scheduler& scheduler() { return scheduler_; }
  uint64_t seed() const { return seed_; }

  // ---- objects --------------------------------------------------------------------
  // A new empty active object in the current scene (or under `parent`). Components
  // added to it afterwards wake at once.
  GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
  // A copy of the named template, placed before its components wake; none (with a log
  // line) when there is no such template.
  GameObject* Instantiate(const std::string& templateName, Vector3 position = {},
                          Quaternion rotation = Quaternion::identity(), Transform* parent = nullptr);
  GameObject* Instantiate(const Template& t, Vector3 position = {}, Quaternion rotation = Quaternion::identity(),
                          Transform* parent = nullptr);
  // A copy made a child of `parent`, at the parent's origin.
  GameObject* InstantiateAsChild(const std::string& templateName, Transform& parent);
  // Ends the object (and its children) at the end of this frame; handles to it read as
  // none at once, and its delayed calls and routines die with it.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Keeps a root object (with its children) across scene loads.
  void DontDestroyOnLoad(GameObject& object);

  // The first component of type T on an active object, in creation order.
  template <class T>
  T* FindObjectOfType() const {
    const std::vector<void*>& found = Found<T>();
    return found.empty() ? nullptr : static_cast<T*>(found.front());
  }
  // Every component of type T on active objects, in creation order.
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    const std::vector<void*>& found = Found<T>();
    std::vector<T*> out;
    out.reserve(found.size());
    for (void* c : found) out.push_back(static_cast<T*>(c));
    return out;
  }
  GameObject* Find(const std::string& name) const;
  size_t objectCount() const { return objects_.size(); }

  // ---- frame ----------------------------------------------------------------------
  void Frame(float realDeltaSeconds);
  void SetTimeScale(float scale) { time_.timeScale = scale < 0.0f ? 0.0f : scale; }
  void AddSystem(EngineSystem& system) { systems_.push_back(&system); }
  void RemoveSystem(EngineSystem& system);

  // ---- application events ---------------------------------------------------------
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  // The normal quit path: every component hears OnApplicationQuit, then every object
  // is destroyed. Runs once; the destructor does not send quit.
  void Shutdown();
  bool isShutDown() const { return shutDown_; }
  bool quitRequested() const;

 private:
  friend class GameObject;
  friend class Component;

  // The searches above run every frame for cameras, canvases and renderers over thousands
  // of objects, and a dynamic_cast per component per search was most of a menu frame. So
  // each type's answer is kept until the set of live, active objects or their components
  // changes (a new object or component, an end, an activation), which marks them all stale.
  template <class T>
  const std::vector<void*>& Found() const {
    FoundOfType& entry = found_[std::type_index(typeid(T))];
    if (entry.version != structureVersion_) {
      entry.components.clear();
      for (auto& o : objects_)
        if (!o->destroyed_ && o->activeInHierarchy_)
          for (auto& c : o->components_)
            if (!c->destroyed_)
              if (T* t = dynamic_cast<T*>(c.get())) entry.components.push_back(t);
      entry.version = structureVersion_;
    }
    return entry.components;
  }
  void StructureChanged() { ++structureVersion_; }

  GameObject& NewObject(std::string name, Transform* parent);
  const Template* FindTemplate(const std::string& name) const;
  // A copy of `t` (under `parent`), placed by `place` before any of it wakes.
  GameObject& BuildCopy(const Template& t, Transform* parent, const std::function<void(GameObject&)>& place);
  void WakeBuilt(size_t firstNew);
  void CompleteSceneLoad();
  void RunFixedSteps();
  void RunStarts();
  template <class Fn>
  void ForEachLiveComponent(Fn fn);
  void FlushDestroyed();
  static void EndComponent(Scheduler& scheduler, Component& c);
  void MarkDestroyed(GameObject& object);
  void QueueStart(Component& c) { pendingStarts_.push_back(Ref<Component>(&c)); }
  template <class Fn>
  void ForEachActiveComponent(Fn call);

  Options options_;
  uint64_t seed_;
  Time time_;
  Random random_;
  Log log_;
  Services services_;
  SceneManager scenes_;
  TemplateRegistry templates_;
  Application application_;
  Scheduler scheduler_;
  std::vector<EngineSystem*> systems_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Ref<Component>> pendingStarts_;
  int buildDepth_ = 0;
  double fixedAccumulator_ = 0.0;
  bool pendingDestroy_ = false;
  bool shutDown_ = false;
  struct FoundOfType {
    uint64_t version = ~uint64_t{0};
    std::vector<void*> components;
  };
  uint64_t structureVersion_ = 0;
  mutable std::unordered_map<std::type_index, FoundOfType> found_;
};

}  // namespace dd
