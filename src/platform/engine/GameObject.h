#pragma once
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace dd {

class Engine;

// An object in a scene: a name, a tag, a layer, an active flag, a transform in the
// hierarchy and the components that give it behaviour. Owned by its Engine; created
// with Engine::CreateGameObject or Engine::Instantiate and ended with Engine::Destroy.
class GameObject : public Object {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject() override;

  Engine& engine() const { return engine_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);
  bool persistent() const { return transform_.parent() ? transform_.parent()->gameObject().persistent() : persistent_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }

  // The first live component of type T. The last answer is kept: the canvas asks every
  // object for its rect transform several times a frame, and a dynamic_cast per component
  // per ask was most of a menu frame. Components are only ever appended, so the first match
  // stays the first until it ends (checked here, and cleared before its memory goes).
  template <class T>
  T* GetComponent() const {
    if (lastType_ == &typeid(T) && !lastOwner_->destroyed_) return static_cast<T*>(lastFound_);
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) {
          lastType_ = &typeid(T);
          lastOwner_ = c.get();
          lastFound_ = t;
          return t;
        }
    return nullptr;
  }

  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }

  // This object and its descendants in hierarchy order (depth first, children in
  // sibling order); inactive objects and their subtrees are skipped unless asked for.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }

  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    auto all = GetComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }

  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  bool destroyed() const { return destroyed_; }

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto* c : GetComponents<T>()) out.push_back(c);
    for (Transform* child : transform_.children()) child->gameObject().CollectInChildren<T>(out, includeInactive);
  }

  void Attach(std::unique_ptr<Component> component);
  void OnParentChanged();
  // Recomputes activeInHierarchy for this subtree, sending enable/disable as it changes.
  void RefreshActive();
  void Activate();
  void Deactivate();

  Engine& engine_;
  Transform transform_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool persistent_ = false;
  bool destroyed_ = false;
  bool building_ = false;  // inside Instantiate: wakes when the build is done
  int scene_ = -1;
  std::vector<std::unique_ptr<Component>> components_;
  // GetComponent's last answer: the type asked for, the component found and the same
  // component as that type (the two pointers differ under multiple inheritance).
  mutable const std::type_info* lastType_ = nullptr;
  mutable const Component* lastOwner_ = nullptr;
  mutable void* lastFound_ = nullptr;
  void ForgetLastComponent() { lastType_ = nullptr; }
};

}  // namespace dd
