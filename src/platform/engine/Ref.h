#pragma once
#include <memory>

namespace dd {

// Shared between an object and every handle to it; cleared when the object is
// destroyed, so handles read as none from then on even before the memory goes.
struct LifeState {
  bool alive = true;
};

// A weak handle to an engine object (a GameObject or a Component). Remembered
// references between objects are held as Refs so that they expire with their object.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) { Reset(object); }

  template <class U>
  Ref(const Ref<U>& other) : ptr_(other.ptr_), life_(other.life_), state_(other.state_) {}

  void Reset(T* object = nullptr) {
    ptr_ = object;
    life_ = object ? object->lifeState() : std::weak_ptr<LifeState>{};
    state_ = object ? object->liveState() : nullptr;
  }

  // Objects live and die on their engine's thread, so a state that has not expired
  // can be read without locking it: get() runs for every contact of every step.
  T* get() const { return state_ && !life_.expired() && state_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }

 private:
  template <class U>
  friend class Ref;
  T* ptr_ = nullptr;
  std::weak_ptr<LifeState> life_;
  LifeState* state_ = nullptr;  // valid while life_ has not expired
};

// Base of everything a Ref can point to.
class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { MarkDestroyed(); }

  std::weak_ptr<LifeState> lifeState() const { return life_; }
  LifeState* liveState() const { return life_.get(); }
  bool IsAlive() const { return life_->alive; }

 protected:
  void MarkDestroyed() { life_->alive = false; }

 private:
  std::shared_ptr<LifeState> life_ = std::make_shared<LifeState>();
};

}  // namespace dd
