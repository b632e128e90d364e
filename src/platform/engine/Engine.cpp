/*
 * Runs one game: it owns the objects, wakes and starts their components, drives each frame and
 * frees what has ended. Building and destruction work in two stages: copies are built asleep and
 * then woken by WakeBuilt, while Destroy only marks, leaving the end handlers and the freeing to
 * FlushDestroyed. Handlers may add objects during a sweep, so the per-frame component loops go by
 * index up to a count taken beforehand, and RunStarts takes its queue in batches. Code that adds
 * or ends objects calls StructureChanged, which makes the cached type searches stale.
 */
#include "platform/engine/Engine.h"

#include <algorithm>

#include "platform/engine/ShutdownSignal.h"

namespace dd {

Engine::Engine() : Engine(Options{}) {}

// Members initialise in declaration order, so options_ is ready before seed_, and seed_ before
// random_. The seed is kept even when drawn from entropy, so seed() can report it.
Engine::Engine(Options options)
    : options_(std::move(options)),
      seed_(options_.seed ? *options_.seed : Random::EntropySeed()),
      random_(seed_),
      log_(options_.logSink ? Log(options_.logSink) : Log()) {}

Engine::~Engine() {
  // Teardown without quit events: those belong to Shutdown, the normal quit path.
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
    if (!(*it)->destroyed_ && !(*it)->transform_.parent()) MarkDestroyed(**it);
  FlushDestroyed();
}

// ---- objects ----------------------------------------------------------------------

GameObject& Engine::NewObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  StructureChanged();
  GameObject& object = *objects_.back();
  // Inside a build the object stays asleep until WakeBuilt; outside one it wakes at the end of
  // this method.
  object.building_ = buildDepth_ > 0;
  object.scene_ = scenes_.active_;
  if (parent) object.transform_.SetParent(parent, false);
  if (!object.building_) object.RefreshActive();
  return object;
}

GameObject& Engine::CreateGameObject(std::string name, Transform* parent) { return NewObject(std::move(name), parent); }

const Template* Engine::FindTemplate(const std::string& name) const {
  const Template* t = templates_.Find(name);
  if (!t) log_.Error("Instantiate: no template named \"" + name + "\"");
  return t;
}

GameObject& Engine::BuildCopy(const Template& t, Transform* parent, const std::function<void(GameObject&)>& place) {
  size_t first = objects_.size();
  ++buildDepth_;
  GameObject& object = NewObject(t.name, parent);
  object.activeSelf_ = t.active;
  if (t.build) t.build(object);
  // Runs after the template's build, so the requested pose replaces one set there.
  if (place) place(object);
  // A nested copy leaves the waking to the outermost build, whose first index covers the nested
  // objects too.
  if (--buildDepth_ == 0) WakeBuilt(first);
  return object;
}

GameObject* Engine::Instantiate(const std::string& templateName, Vector3 position, Quaternion rotation,
                                Transform* parent) {
  const Template* t = FindTemplate(templateName);
  return t ? Instantiate(*t, position, rotation, parent) : nullptr;
}

GameObject* Engine::Instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent) {
  // Placed before anything wakes, so Awake and OnEnable see the final pose.
  return &BuildCopy(t, parent, [&](GameObject& object) { object.transform_.SetPositionAndRotation(position, rotation); });
}

GameObject* Engine::InstantiateAsChild(const std::string& templateName, Transform& parent) {
  const Template* t = FindTemplate(templateName);
  return t ? &BuildCopy(*t, &parent, {}) : nullptr;
}

void Engine::WakeBuilt(size_t firstNew) {
  std::vector<GameObject*> built;
  // Gathered before anything wakes, because handlers may add to objects_ and move its storage.
  for (size_t i = firstNew; i < objects_.size(); ++i)
    if (objects_[i]->building_) built.push_back(objects_[i].get());
  for (GameObject* o : built) o->building_ = false;
  for (GameObject* o : built) {
    Transform* parent = o->transform_.parent();
    bool rootOfBuild = !parent || std::find(built.begin(), built.end(), &parent->gameObject()) == built.end();
    // If R and its child C were both built, only R is refreshed here. A copy placed under an older
    // object counts as a root as well.
    if (rootOfBuild) o->RefreshActive();
  }
}

void Engine::Destroy(GameObject& object) {
  if (object.destroyed_) return;
  MarkDestroyed(object);
}

// Marks the whole subtree but runs no handlers and frees nothing, so pointers held by a running
// loop stay valid until FlushDestroyed.
void Engine::MarkDestroyed(GameObject& object) {
  StructureChanged();
  object.destroyed_ = true;
  object.Object::MarkDestroyed();
  for (auto& c : object.components_) {
    c->destroyed_ = true;
    c->Object::MarkDestroyed();
  }
  for (Transform* child : object.transform_.children()) MarkDestroyed(child->gameObject());
  pendingDestroy_ = true;
}

void Engine::Destroy(Component& component) {
  if (component.destroyed_) return;
  StructureChanged();
  component.destroyed_ = true;
  component.Object::MarkDestroyed();
  pendingDestroy_ = true;
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  // The flag goes on the root because CompleteSceneLoad looks only there; passing a child
  // therefore keeps its whole tree.
  object.transform_.root()->gameObject().persistent_ = true;
}

// Scans in creation order: the first of several equal names wins, and inactive objects are not
// found.
GameObject* Engine::Find(const std::string& name) const {
  for (auto& o : objects_)
    if (!o->destroyed_ && o->activeInHierarchy_ && o->name_ == name) return o.get();
  return nullptr;
}

void Engine::EndComponent(Scheduler& scheduler, Component& c) {
  // OnDisable is sent only to balance an earlier OnEnable; an object that never woke gets no
  // OnDestroy either.
  if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    ComponentEvents::OnDisable(c);
  }
  if (c.awoken_) ComponentEvents::OnDestroy(c);
  // Comes after the handlers, so delayed calls and routines they begin are dropped too.
  scheduler.Cancel(c);
  scheduler.Stop(c);
}

void Engine::FlushDestroyed() {
  // Handlers may end more objects; keep going until nothing is left to end.
  for (int pass = 0; pendingDestroy_ && pass < 64; ++pass) {
    // Cleared before the handlers run, so a mark made during this pass brings another one.
    pendingDestroy_ = false;
    std::vector<GameObject*> ending;
    for (auto& o : objects_)
      if (o->destroyed_) ending.push_back(o.get());
    StructureChanged();
    for (GameObject* o : ending) {
      // Handlers of an ending object already see it as inactive.
      o->activeInHierarchy_ = false;
      for (auto& c : o->components_) EndComponent(scheduler_, *c);
    }
    // A child whose parent is ending too goes with it; only links from surviving parents need
    // cutting.
    for (GameObject* o : ending)
      if (o->transform_.parent() && !o->transform_.parent()->gameObject().destroyed_)
        o->transform_.DetachFromParent();
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
    // Single components ended on live objects.
    for (auto& o : objects_) {
      std::vector<Component*> gone;
      for (auto& c : o->components_)
        if (c->destroyed_) gone.push_back(c.get());
      for (Component* c : gone) EndComponent(scheduler_, *c);
      if (!gone.empty()) o->ForgetLastComponent();
      std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
    }
  }
}

// ---- frame ------------------------------------------------------------------------

void Engine::CompleteSceneLoad() {
  // Taken out before any handler runs, so a load requested during this one can wait in pending_
  // for the next frame.
  auto pending = std::move(*scenes_.pending_);
  scenes_.pending_.reset();
  for (auto& o : objects_)
    if (!o->destroyed_ && !o->transform_.parent() && !o->persistent_) MarkDestroyed(*o);
  // Must come before first is taken: freeing objects shifts the indexes that WakeBuilt relies on.
  FlushDestroyed();
  scenes_.active_ = pending.buildIndex;
  size_t first = objects_.size();
  ++buildDepth_;
  auto& scene = scenes_.scenes_[static_cast<size_t>(pending.buildIndex)];
  if (scene.build) scene.build(*this);
  if (--buildDepth_ == 0) WakeBuilt(first);
  if (pending.operation) pending.operation->isDone = true;
}

// Objects and components added by a handler wait for the next sweep, since both counts are taken
// beforehand. The second bound in each loop covers a list that has shrunk.
template <class Fn>
void Engine::ForEachLiveComponent(Fn fn) {
  size_t objectCount = objects_.size();
  for (size_t i = 0; i < objectCount && i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    size_t componentCount = o.components_.size();
    for (size_t j = 0; j < componentCount && j < o.components_.size(); ++j) {
      // Checked again for each component, as the previous one may have ended or deactivated the
      // object.
      if (o.destroyed_ || !o.activeInHierarchy_) break;
      Component& c = *o.components_[j];
      if (c.destroyed_ || !c.enabled_ || !c.started_) continue;
      fn(c);
    }
  }
}

void Engine::RunFixedSteps() {
  // A full step left over by the backlog cap could otherwise still run while time is frozen.
  if (time_.timeScale <= 0.0f) return;
  fixedAccumulator_ += time_.deltaTime;
  float frameDelta = time_.deltaTime;
  int steps = 0;
  // The small tolerance keeps float steps from losing one to rounding (0.1 s = 12 steps).
  while (fixedAccumulator_ + 1e-7 >= time_.fixedDeltaTime && steps < time_.maxFixedStepsPerFrame) {
    time_.inFixedStep = true;
    // FixedUpdate handlers reading deltaTime get the step length; the frame's own value is put
    // back after the loop.
    time_.deltaTime = time_.fixedDeltaTime;
    ForEachLiveComponent([](Component& c) { ComponentEvents::FixedUpdate(c); });
    for (EngineSystem* s : systems_) s->FixedStep(time_.fixedDeltaTime);
    // The remainder carries over: with 0.02 s steps, a 0.05 s frame runs two and leaves 0.01 s.
    fixedAccumulator_ -= time_.fixedDeltaTime;
    ++steps;
  }
  // A stalled frame drops its backlog instead of spiralling.
  if (steps == time_.maxFixedStepsPerFrame) fixedAccumulator_ = std::min<double>(fixedAccumulator_, time_.fixedDeltaTime);
  time_.inFixedStep = false;
  time_.deltaTime = frameDelta;
}

void Engine::RunStarts() {
  for (int pass = 0; !pendingStarts_.empty() && pass < 16; ++pass) {
    std::vector<Ref<Component>> batch;
    // Components queued by a Start handler land in the emptied list and start in a later pass of
    // this frame; after 16 passes the rest wait for the next frame.
    batch.swap(pendingStarts_);
    for (auto& ref : batch) {
      Component* c = ref.get();
      // An entry may be a duplicate or out of date. A component switched off meanwhile is dropped,
      // and SetEnabled queues it again when it is switched back on.
      if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
      // Set before the call, so switching off and on inside Start does not queue it again.
      c->started_ = true;
      ComponentEvents::Start(*c);
    }
  }
}

void Engine::Frame(float realDeltaSeconds) {
  if (shutDown_) return;
  if (realDeltaSeconds < 0.0f) realDeltaSeconds = 0.0f;
  time_.unscaledDeltaTime = realDeltaSeconds;
  // The cap applies before the scale: 2 s of real time with a 0.1 s maximum and scale 0.5 gives
  // 0.05 s, while the unscaled values take the full 2 s.
  time_.deltaTime = std::min(realDeltaSeconds, time_.maximumDeltaTime) * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += realDeltaSeconds;
  ++time_.frameCount;

  if (scenes_.pending_) CompleteSceneLoad();
  for (EngineSystem* s : systems_) s->BeginFrame();
  RunFixedSteps();
  RunStarts();
  ForEachLiveComponent([](Component& c) { ComponentEvents::Update(c); });
  scheduler_.Run(time_, log_);
  ForEachLiveComponent([](Component& c) { ComponentEvents::LateUpdate(c); });
  FlushDestroyed();
  for (EngineSystem* s : systems_) s->Render();
}

void Engine::RemoveSystem(EngineSystem& system) {
  // Systems are plain pointers the engine does not own, so one must be removed before it is freed.
  std::erase(systems_, &system);
}

// ---- application events -----------------------------------------------------------

template <class Fn>
void Engine::ForEachActiveComponent(Fn call) {
  // Unlike ForEachLiveComponent, this also reaches components that have not started, and ones
  // added to an object while it is being visited.
  size_t count = objects_.size();
  for (size_t i = 0; i < count && i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    for (size_t j = 0; j < o.components_.size(); ++j) {
      if (o.destroyed_ || !o.activeInHierarchy_) break;
      Component& c = *o.components_[j];
      if (!c.destroyed_ && c.awoken_ && c.enabled_) call(c);
    }
  }
}

void Engine::SendApplicationPause(bool paused) {
  if (application_.paused_ == paused) return;
  // Stored before sending, so handlers asking the application read the new state.
  application_.paused_ = paused;
  ForEachActiveComponent([paused](Component& c) { ComponentEvents::ApplicationPause(c, paused); });
}

void Engine::SendApplicationFocus(bool focused) {
  if (application_.focused_ == focused) return;
  application_.focused_ = focused;
  ForEachActiveComponent([focused](Component& c) { ComponentEvents::ApplicationFocus(c, focused); });
}

void Engine::Shutdown() {
  if (shutDown_) return;
  ForEachActiveComponent([](Component& c) { ComponentEvents::ApplicationQuit(c); });
  // Quit handlers have run with their objects still alive; from here on Frame returns at once.
  shutDown_ = true;
  // Persistent roots go too, unlike in a scene load.
  for (auto& o : objects_)
    if (!o->destroyed_ && !o->transform_.parent()) MarkDestroyed(*o);
  FlushDestroyed();
}

// Only reports the request: the code driving the frames has to stop and call Shutdown itself.
bool Engine::quitRequested() const { return application_.quitRequested() || ShutdownSignal::Requested(); }

}  // namespace dd
