/*
 * Keeps an object's effective active state in step with its own flag and its ancestors, and turns
 * changes into Awake, OnEnable and OnDisable calls on its components. SetActive and
 * OnParentChanged lead to RefreshActive, which runs Activate or Deactivate on a change and then
 * descends to the children. Attach brings a late component to the same point on its own.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Engine.h"

namespace dd {

GameObject::GameObject(Engine& engine, std::string name) : engine_(engine), transform_(*this), name_(std::move(name)) {}

// Marks the object dead before its members are torn down; the base destructor would do so only
// afterwards.
GameObject::~GameObject() { MarkDestroyed(); }

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  RefreshActive();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.gameObject_ = this;
  components_.push_back(std::move(component));
  engine_.StructureChanged();
  // awoken_ stays false here, so a later Activate still wakes the component.
  if (building_ || !activeInHierarchy_ || destroyed_) return;
  c.awoken_ = true;
  ComponentEvents::Awake(c);
  // Awake may have disabled the component, deactivated the object or already led to OnEnable, so
  // all three are tested again.
  if (c.enabled_ && activeInHierarchy_ && !c.enabledCalled_) {
    c.enabledCalled_ = true;
    ComponentEvents::OnEnable(c);
    engine_.QueueStart(c);
  }
}

void GameObject::OnParentChanged() {
  if (!building_) RefreshActive();
}

void GameObject::RefreshActive() {
  if (building_ || destroyed_) return;
  Transform* parent = transform_.parent();
  bool should = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
  if (should != activeInHierarchy_) {
    activeInHierarchy_ = should;
    engine_.StructureChanged();
    if (should)
      Activate();
    else
      Deactivate();
  }
  // Children follow; copy the list because handlers may re-parent.
  std::vector<Transform*> children = transform_.children();
  for (Transform* child : children) child->gameObject().RefreshActive();
}

void GameObject::Activate() {
  // Awake every component first, so that their OnEnable can rely on their siblings.
  for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
    // The component lives on the heap, so this reference survives the vector reallocating when
    // Awake adds a sibling.
    Component& c = *components_[i];
    if (c.destroyed_ || c.awoken_) continue;
    c.awoken_ = true;
    ComponentEvents::Awake(c);
  }
  for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
    Component& c = *components_[i];
    if (c.destroyed_ || !c.awoken_ || !c.enabled_ || c.enabledCalled_) continue;
    c.enabledCalled_ = true;
    ComponentEvents::OnEnable(c);
    if (!c.started_) engine_.QueueStart(c);
  }
}

void GameObject::Deactivate() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    // Pairs the calls: OnDisable goes only to components whose OnEnable was sent.
    if (!c.enabledCalled_) continue;
    c.enabledCalled_ = false;
    ComponentEvents::OnDisable(c);
  }
}

}  // namespace dd
