#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace dd {

class Engine;
class Transform;
struct Template;

// A short-lived visual piece (booster flash, mine blast) taken from the scene pool and
// given back when done, optionally riding on a moving object.
//
// An effect whose carrier is deactivated (a checker given back to the pool) returns
// itself to the pool at once: otherwise it would sleep inside the carrier and come back
// to life with the carrier's next use.
class Effect : public Component {
 public:
  // A pooled instance of `item` at the pose, active; none when the template builds no
  // Effect (the stray object is given back to the pool with a log line).
  static Effect* Instantiate(Engine& engine, const Template& item, Vector3 position, Quaternion rotation);
  // The same, then attached to `parent` so that it moves with it.
  static Effect* Instantiate(Engine& engine, const Template& item, Vector3 position, Quaternion rotation,
                             Transform& parent);
  // Attached to `parent` at the parent's own position and rotation.
  static Effect* Instantiate(Engine& engine, const Template& item, Transform& parent);

  template <class T>
  static T* Instantiate(Engine& engine, const Template& item, Vector3 position, Quaternion rotation) {
    Effect* e = Instantiate(engine, item, position, rotation);
    return e ? e->gameObject().template GetComponent<T>() : nullptr;
  }
  template <class T>
  static T* Instantiate(Engine& engine, const Template& item, Vector3 position, Quaternion rotation,
                        Transform& parent) {
    Effect* e = Instantiate(engine, item, position, rotation, parent);
    return e ? e->gameObject().template GetComponent<T>() : nullptr;
  }

  // Gives back every effect riding on `carrier` (its direct and deeper children); for
  // a checker leaving the table.
  static void RemoveAttached(Transform& carrier);

  // Detaches the instance from any parent, deactivates it and gives it back to the pool.
  virtual void Remove();

  bool inUse() const { return inUse_; }

 protected:
  void OnDisable() override;

 private:
  bool inUse_ = false;     // between Instantiate and Remove
  bool removing_ = false;  // inside Remove: its own deactivation is not a carrier's
};

}  // namespace dd
