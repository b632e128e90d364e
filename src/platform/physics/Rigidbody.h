#pragma once
#include "platform/engine/Component.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/ForceMode.h"

namespace dd {

class PhysicsWorld;
struct BodyEntry;

// The simulated body of an object; its colliders (on the same object) give its shape.
// Units are SI: kilograms, metres, seconds. The transform is the body's origin and
// centre of mass.
//
// Velocities read inside collision callbacks are those after the step's solve; the
// Collision record's relativeVelocity is the one from before the step (the impact).
class Rigidbody : public Component {
 public:
  // Per-axis locks, combinable as bit flags.
  enum Constraints : unsigned {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
  };

  explicit Rigidbody(float mass = 1.0f);
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float mass);
  // Linear and angular drag, in 1/s: without other forces the speed falls as e^(−drag·t).
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool value);
  unsigned constraints() const { return constraints_; }
  void SetConstraints(unsigned constraints);
  // Not simulated: follows its transform (or MovePosition) and pushes what it meets.
  // Switching either way ends the contacts the body had.
  bool isKinematic() const { return kinematic_; }
  void SetKinematic(bool value);
  // When off the body meets nothing: no contacts, no pushes either way, no collision
  // callbacks (its current contacts end). Rays, casts and overlaps still find it.
  bool detectCollisions() const { return detectCollisions_; }
  void SetDetectCollisions(bool value);

  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  Vector3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(Vector3 w);
  // The body's pose; setting it moves body and transform at once.
  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);

  // Wakes the body. Forces in Force/Acceleration mode act during the next step only.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  // Puts the body to rest: velocities and pending forces become zero until woken.
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  // Kinematic bodies reach the pose during the next step, moving with the velocity
  // that takes; other bodies are placed there at once.
  void MovePosition(Vector3 p);
  void MoveRotation(Quaternion q);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class BulletWorld;
  PhysicsWorld* world() const;
  void Changed();

  float mass_;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool kinematic_ = false;
  bool detectCollisions_ = true;
  unsigned constraints_ = None;
  // Held while the body is out of the world (disabled, or before the world exists).
  Vector3 velocity_;
  Vector3 angularVelocity_;
  BodyEntry* entry_ = nullptr;  // owned by the world while simulated
};

}  // namespace dd
