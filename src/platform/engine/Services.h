#pragma once
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "platform/engine/Ref.h"

namespace dd {

// The per-engine registry through which every component reaches what would be
// class-wide in a single-game process: platform services (owned here or provided from
// outside) and remembered instances held as weak handles that expire with their object.
class Services {
 public:
  // A service owned by the registry (lives as long as the engine).
  template <class T>
  T& Own(std::unique_ptr<T> service) {
    T& ref = *service;
    owned_[typeid(T)] = std::shared_ptr<void>(std::move(service));
    provided_[typeid(T)] = &ref;
    return ref;
  }
  // A service owned elsewhere that outlives the engine's use of it.
  template <class T>
  void Provide(T* service) {
    provided_[typeid(T)] = service;
  }
  template <class T>
  T* Get() const {
    auto it = provided_.find(typeid(T));
    return it == provided_.end() ? nullptr : static_cast<T*>(it->second);
  }
  template <class T>
  void Remove() {
    provided_.erase(typeid(T));
    owned_.erase(typeid(T));
  }

  // The remembered instance of T (for example the one GameResources), or none once it
  // was destroyed.
  template <class T>
  void Remember(T* instance) {
    remembered_[typeid(T)] = RefSlot::Make(instance);
  }
  template <class T>
  T* Remembered() const {
    auto it = remembered_.find(typeid(T));
    if (it == remembered_.end()) return nullptr;
    auto life = it->second.life.lock();
    return life && life->alive ? static_cast<T*>(it->second.ptr) : nullptr;
  }

 private:
  struct RefSlot {
    void* ptr = nullptr;
    std::weak_ptr<LifeState> life;
    template <class T>
    static RefSlot Make(T* p) {
      return p ? RefSlot{p, p->lifeState()} : RefSlot{};
    }
  };
  std::unordered_map<std::type_index, std::shared_ptr<void>> owned_;
  std::unordered_map<std::type_index, void*> provided_;
  std::unordered_map<std::type_index, RefSlot> remembered_;
};

}  // namespace dd
