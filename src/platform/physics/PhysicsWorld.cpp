/*
 * Sets up the physics of an engine and passes queries, settings and steps on to the BulletWorld it
 * owns. Install registers the world as a service and as an engine system, then brings in
 * components that are already active. After that, the engine drives it through BeginFrame and
 * FixedStep.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/engine/Engine.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace dd {

PhysicsWorld& PhysicsWorld::Install(Engine& engine, Settings settings) {
  // When a world already exists, the settings passed in are ignored and the existing world keeps
  // its own.
  if (PhysicsWorld* existing = engine.services().Get<PhysicsWorld>()) return *existing;
  // The world becomes a service before the loops below, so components that look it up from here on
  // find it.
  PhysicsWorld& world = engine.services().Own(std::make_unique<PhysicsWorld>(engine, settings));
  engine.AddSystem(world);
  // Components that woke before the world existed join it now.
  for (Rigidbody* rb : engine.FindObjectsOfType<Rigidbody>())
    if (rb->isActiveAndEnabled()) world.impl().AddRigidbody(*rb);
  // Disabled colliders are skipped here; their OnEnable adds them when they are switched on.
  for (Collider* c : engine.FindObjectsOfType<Collider>())
    if (c->isActiveAndEnabled()) world.impl().AddCollider(*c);
  return world;
}

PhysicsWorld::PhysicsWorld(Engine& engine, Settings settings)
    : impl_(std::make_unique<BulletWorld>(engine, settings)) {}

// Defined here because deleting through the unique_ptr needs the complete BulletWorld type, which
// the header only forward declares.
PhysicsWorld::~PhysicsWorld() = default;

const PhysicsWorld::Settings& PhysicsWorld::settings() const { return impl_->settings(); }
Vector3 PhysicsWorld::gravity() const { return impl_->settings().gravity; }
void PhysicsWorld::SetGravity(Vector3 g) { impl_->SetGravity(g); }
int64_t PhysicsWorld::stepCount() const { return impl_->stepCount(); }

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit* hit) {
  return impl_->Raycast(origin, direction, maxDistance, layerMask, hit);
}

int PhysicsWorld::BoxCastAll(Vector3 center, Vector3 halfExtents, Vector3 direction, Quaternion orientation,
                             float maxDistance, RaycastHit* buffer, int capacity, int layerMask) {
  return impl_->BoxCastAll(center, halfExtents, direction, orientation, maxDistance, buffer, capacity, layerMask);
}

int PhysicsWorld::OverlapSphere(Vector3 center, float radius, Collider** buffer, int capacity, int layerMask) {
  return impl_->OverlapSphere(center, radius, buffer, capacity, layerMask);
}

uint64_t PhysicsWorld::StateHash() const { return impl_->StateHash(); }
int PhysicsWorld::MovingBodyCount(float minSpeed) const { return impl_->MovingBodyCount(minSpeed); }
void PhysicsWorld::BeginFrame() { impl_->BeginFrame(); }
void PhysicsWorld::FixedStep(float dt) { impl_->Step(dt); }

}  // namespace dd
