/*
 * Gives an object a body whose state lives in one of two places. While entry_ is set, pose and
 * velocity are read from the Bullet body; without it they come from the transform and the stored
 * velocity fields. Setters of body properties store the value and then notify the world if an
 * entry exists. Forces and torques need a simulated entry and are dropped otherwise, while
 * MovePosition and MoveRotation record a target for kinematic bodies and place other bodies
 * directly.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/BulletWorld.h"

namespace dd {

// The lower limit keeps the mass above zero, so dividing by it stays finite.
Rigidbody::Rigidbody(float mass) : mass_(std::max(mass, 1e-6f)) {}

Rigidbody::~Rigidbody() {
  // The entry can outlive this component, so its back pointer is cleared to keep it from dangling.
  if (entry_) entry_->rigidbody = nullptr;
}

PhysicsWorld* Rigidbody::world() const { return engine().services().Get<PhysicsWorld>(); }

void Rigidbody::Changed() {
  if (entry_)
    if (PhysicsWorld* w = world()) w->impl().RigidbodyChanged(*this, false);
}

void Rigidbody::SetMass(float mass) {
  mass_ = std::max(mass, 1e-6f);
  Changed();
}

void Rigidbody::SetDrag(float drag) {
  drag_ = std::max(drag, 0.0f);
  Changed();
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = std::max(drag, 0.0f);
  Changed();
}

void Rigidbody::SetUseGravity(bool value) {
  if (useGravity_ == value) return;
  useGravity_ = value;
  Changed();
}

void Rigidbody::SetConstraints(unsigned constraints) {
  if (constraints_ == constraints) return;
  constraints_ = constraints;
  Changed();
}

void Rigidbody::SetKinematic(bool value) {
  // A repeated value returns early, so it does not end the body's contacts. A real change passes
  // true to RigidbodyChanged, unlike Changed, which passes false.
  if (kinematic_ == value) return;
  kinematic_ = value;
  if (entry_)
    if (PhysicsWorld* w = world()) w->impl().RigidbodyChanged(*this, true);
}

void Rigidbody::SetDetectCollisions(bool value) {
  if (detectCollisions_ == value) return;
  detectCollisions_ = value;
  if (entry_)
    if (PhysicsWorld* w = world()) w->impl().RigidbodyChanged(*this, true);
}

Vector3 Rigidbody::velocity() const { return entry_ ? FromBt(entry_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(Vector3 v) {
  if (!entry_ || !entry_->Simulated()) {
    velocity_ = v;
    return;
  }
  // Bullet's velocity setter does not apply the linear factor, so it is multiplied in here: factor
  // (1, 0, 1) turns (3, 4, 5) into (3, 0, 5).
  entry_->body->setLinearVelocity(ToBt(v) * entry_->body->getLinearFactor());
  // Setting a zero velocity does not wake a sleeping body.
  if (v.sqrMagnitude() > 0.0f) entry_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  return entry_ ? FromBt(entry_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
  if (!entry_ || !entry_->Simulated()) {
    angularVelocity_ = w;
    return;
  }
  entry_->body->setAngularVelocity(ToBt(w) * entry_->body->getAngularFactor());
  if (w.sqrMagnitude() > 0.0f) entry_->body->activate(true);
}

Vector3 Rigidbody::position() const {
  return entry_ ? FromBt(entry_->body->getWorldTransform().getOrigin()) : transform().position();
}

void Rigidbody::SetPosition(Vector3 p) {
  // The transform is written first because the body is then placed from it.
  transform().SetPosition(p);
  if (entry_)
    if (PhysicsWorld* w = world()) w->impl().PlaceFromTransform(*entry_);
}

Quaternion Rigidbody::rotation() const {
  return entry_ ? FromBt(entry_->body->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::SetRotation(Quaternion q) {
  transform().SetRotation(q.normalized());
  if (entry_)
    if (PhysicsWorld* w = world()) w->impl().PlaceFromTransform(*entry_);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (!entry_ || !entry_->Simulated()) return;
  btRigidBody& b = *entry_->body;
  b.activate(true);
  switch (mode) {
    case ForceMode::Force: b.applyCentralForce(ToBt(force)); break;
    // Multiplying by the mass cancels the solver's division by it: an acceleration of 3 on a 2 kg
    // body is a force of 6, which again accelerates it by 3.
    case ForceMode::Acceleration: b.applyCentralForce(ToBt(force) * b.getMass()); break;
    case ForceMode::Impulse: b.applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange:
      // The force and impulse calls above apply the linear factor inside Bullet; a direct velocity
      // write has to do it itself to respect locked axes.
      b.setLinearVelocity(b.getLinearVelocity() + ToBt(force) * b.getLinearFactor());
      break;
  }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (!entry_ || !entry_->Simulated()) return;
  btRigidBody& b = *entry_->body;
  b.activate(true);
  const Time& time = engine().time();
  switch (mode) {
    case ForceMode::Force: b.applyTorque(ToBt(torque)); break;
    case ForceMode::Impulse: b.applyTorqueImpulse(ToBt(torque)); break;
    // An angular acceleration over one step; added at once, which gives the same
    // velocity after the step without inverting the inertia tensor.
    case ForceMode::Acceleration:
      // At a fixed step of 0.02 s, a torque value of 10 adds 0.2 rad/s on an unlocked axis.
      b.setAngularVelocity(b.getAngularVelocity() + ToBt(torque) * time.fixedDeltaTime * b.getAngularFactor());
      break;
    case ForceMode::VelocityChange:
      b.setAngularVelocity(b.getAngularVelocity() + ToBt(torque) * b.getAngularFactor());
      break;
  }
}

void Rigidbody::Sleep() {
  // The stored velocities are cleared even without a simulated body, so a body outside the world
  // also loses the motion held for it.
  velocity_ = Vector3::zero();
  angularVelocity_ = Vector3::zero();
  if (!entry_ || !entry_->Simulated()) return;
  btRigidBody& b = *entry_->body;
  b.setLinearVelocity(btVector3(0, 0, 0));
  b.setAngularVelocity(btVector3(0, 0, 0));
  // Forces gathered for the coming step are dropped too, otherwise they could still act once the
  // body wakes.
  b.clearForces();
  b.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (entry_ && entry_->Simulated()) entry_->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
  return entry_ && entry_->Simulated() && entry_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::MovePosition(Vector3 p) {
  if (!entry_ || !entry_->kinematic) {
    SetPosition(p);
    return;
  }
  // The first move starts from the current pose, so moving the position alone keeps the rotation.
  // While a target is pending, a later MoveRotation adds to it instead of discarding the new
  // position.
  if (!entry_->moveTarget) entry_->moveTo = entry_->body->getWorldTransform();
  entry_->moveTo.setOrigin(ToBt(p));
  entry_->moveTarget = true;
  entry_->followSteps = 0;
}

void Rigidbody::MoveRotation(Quaternion q) {
  if (!entry_ || !entry_->kinematic) {
    SetRotation(q);
    return;
  }
  if (!entry_->moveTarget) entry_->moveTo = entry_->body->getWorldTransform();
  entry_->moveTo.setRotation(ToBt(q.normalized()));
  entry_->moveTarget = true;
  entry_->followSteps = 0;
}

void Rigidbody::OnEnable() {
  if (PhysicsWorld* w = world()) w->impl().AddRigidbody(*this);
}

// A body taken out (deactivated, pooled) comes back at rest.
void Rigidbody::OnDisable() {
  if (PhysicsWorld* w = world()) w->impl().RemoveRigidbody(*this);
  // Cleared after the removal, so no velocity left in these fields before or during it reaches the
  // next OnEnable.
  velocity_ = Vector3::zero();
  angularVelocity_ = Vector3::zero();
}

void Rigidbody::OnDestroy() { OnDisable(); }

}  // namespace dd
