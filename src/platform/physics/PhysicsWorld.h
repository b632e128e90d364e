#pragma once
#include <cstdint>
#include <limits>
#include <memory>

#include "platform/engine/EngineSystem.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/RaycastHit.h"

namespace dd {

class BulletWorld;
class Collider;
class Engine;

// The physics of one engine. Install it once; components find it through
// engine().services().Get<PhysicsWorld>(). Each engine fixed step is one simulation
// step: transforms written by hand move their bodies first, then the world steps,
// body poses are written back to transforms, and collision begin/stay/end callbacks
// run from a copy of the contact changes (they may change the world freely).
class PhysicsWorld : public EngineSystem {
 public:
  struct Settings {
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    // Coulomb friction of bodies held on a horizontal plane (position y frozen): the
    // solver sees no normal force there, so the world applies μ·g itself.
    float planeFriction = 0.2f;
    float linearSleepThreshold = 0.02f;   // m/s
    float angularSleepThreshold = 0.05f;  // rad/s
    float contactDistance = 0.001f;       // a pair touches at this separation or less
  };

  // Layers seen by queries by default: all but layer 2 ("Ignore Raycast").
  static constexpr int kDefaultRaycastLayers = ~(1 << 2);
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // Creates the engine's world, owned by its services and driven by its fixed steps.
  // A second call returns the world already there.
  static PhysicsWorld& Install(Engine& engine, Settings settings);
  static PhysicsWorld& Install(Engine& engine) { return Install(engine, Settings{}); }

  PhysicsWorld(Engine& engine, Settings settings);
  ~PhysicsWorld() override;

  const Settings& settings() const;
  Vector3 gravity() const;
  void SetGravity(Vector3 g);
  int64_t stepCount() const;

  // The nearest hit along the ray within maxDistance; false when nothing is hit.
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
               int layerMask = kDefaultRaycastLayers, RaycastHit* hit = nullptr);
  // Every collider the box meets when swept from `center` along `direction`, nearest
  // first, at most `capacity`; colliders it overlaps at the start come first.
  int BoxCastAll(Vector3 center, Vector3 halfExtents, Vector3 direction, Quaternion orientation,
                 float maxDistance, RaycastHit* buffer, int capacity = 100,
                 int layerMask = kDefaultRaycastLayers);
  // Colliders that really overlap the sphere (touching is not enough), at most `capacity`.
  int OverlapSphere(Vector3 center, float radius, Collider** buffer, int capacity = 100,
                    int layerMask = kDefaultRaycastLayers);

  // A hash of every simulated body's pose and velocities, for repeatability checks.
  uint64_t StateHash() const;
  // Simulated, awake bodies whose speed exceeds minSpeed.
  int MovingBodyCount(float minSpeed = 0.0f) const;

  void BeginFrame() override;
  void FixedStep(float dt) override;

 private:
  friend class Collider;
  friend class Rigidbody;
  BulletWorld& impl() { return *impl_; }

  std::unique_ptr<BulletWorld> impl_;
};

}  // namespace dd
