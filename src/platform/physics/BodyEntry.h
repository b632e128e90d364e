#pragma once
// Internal to the physics library: includes Bullet.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

namespace dd {

class Collider;
class Rigidbody;

// Everything the world keeps for one object that has colliders or a body: one Bullet
// body whose shape is made of the object's enabled colliders (a compound when there
// are several or one is off-centre), static when there is no enabled Rigidbody.
struct BodyEntry {
  GameObject* object = nullptr;
  Ref<GameObject> alive;
  Rigidbody* rigidbody = nullptr;
  std::vector<Collider*> colliders;  // in the order of the compound's children

  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  std::unique_ptr<btDefaultMotionState> motion;
  std::unique_ptr<btRigidBody> body;
  bool inWorld = false;

  bool dynamic = false;  // simulated
  bool kinematic = false;
  bool planeLocked = false;      // position y frozen: slides on the table plane
  bool slidesFlat = false;       // and can tilt neither way: upright on it
  bool detectCollisions = true;  // false: no contacts with anything (queries still see it)
  float spinRadius = 0.0f;       // for the spin friction of plane-locked bodies

  uint64_t seenWrite = 0;  // transform writeVersion the body last agreed with
  Vector3 seenScale = Vector3::one();
  btVector3 preVelocity{0, 0, 0};  // velocity at the start of the current step

  // A kinematic body following a transform write moves there over the frame's steps,
  // so that what it pushes gets the speed of its motion.
  btTransform followFrom = btTransform::getIdentity();
  btTransform followTo = btTransform::getIdentity();
  int followSteps = 0;
  int followDone = 0;
  // MovePosition / MoveRotation of a kinematic body: reached during the next step.
  bool moveTarget = false;
  btTransform moveTo = btTransform::getIdentity();
  bool writeBack = false;  // a kinematic pose reached by MovePosition goes to the transform

  bool Simulated() const { return dynamic && !kinematic; }
};

}  // namespace dd
