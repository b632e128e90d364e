#pragma once
// Internal to the physics library: includes Bullet.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/Collision.h"
#include "platform/engine/Ref.h"
#include "platform/physics/BodyEntry.h"
#include "platform/physics/PhysicsWorld.h"

namespace dd {

class Engine;

// The Bullet side of a PhysicsWorld: the dynamics world, the entries of all objects
// with colliders or bodies, and the contact bookkeeping behind collision callbacks.
class BulletWorld {
 public:
  BulletWorld(Engine& engine, PhysicsWorld::Settings settings);
  ~BulletWorld();

  Engine& engine() { return engine_; }
  const PhysicsWorld::Settings& settings() const { return settings_; }
  void SetGravity(Vector3 g);
  int64_t stepCount() const { return steps_; }

  // ---- membership (from the components) ----------------------------------------
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ColliderChanged(Collider& c);
  void AddRigidbody(Rigidbody& rb);
  void RemoveRigidbody(Rigidbody& rb);
  // Mass, drag, constraints or gravity changed; a kinematic or collision-detection
  // switch also ends contacts.
  void RigidbodyChanged(Rigidbody& rb, bool endsContacts);
  // The body is placed at the transform's pose now (SetPosition / SetRotation).
  void PlaceFromTransform(BodyEntry& e);

  // ---- stepping ------------------------------------------------------------------
  void BeginFrame();
  void Step(float h);

  // ---- queries -------------------------------------------------------------------
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit* hit);
  int BoxCastAll(Vector3 center, Vector3 halfExtents, Vector3 direction, Quaternion orientation, float maxDistance,
                 RaycastHit* buffer, int capacity, int layerMask);
  int OverlapSphere(Vector3 center, float radius, Collider** buffer, int capacity, int layerMask);

  uint64_t StateHash() const;
  int MovingBodyCount(float minSpeed) const;

 private:
  struct Contact {
    Vector3 point;
    Vector3 normalOnA;  // from b towards a
    float impulse = 0.0f;
    Vector3 relativeVelocity;  // a minus b, before the step
  };
  struct Pair {
    uint64_t key = 0;
    Ref<Collider> a, b;
    Collider* sideA = nullptr;  // what a and b point to, while they are being filled
    Collider* sideB = nullptr;
    Contact contact;
    bool announced = false;  // its begin has been delivered
  };
  enum class EventKind { Enter, Stay, Exit };
  // A begin or stay names its pair (the index holds while pairs_ is untouched); an end
  // carries its sides, since its pair is gone.
  struct Event {
    EventKind kind;
    uint64_t key;
    Ref<Collider> a, b;
    Contact contact;
    size_t pairIndex = 0;
  };

  BodyEntry* EntryOf(GameObject& o);
  BodyEntry& EnsureEntry(GameObject& o);
  void Rebuild(BodyEntry& e);
  void BuildShape(BodyEntry& e);
  void RemoveFromWorld(BodyEntry& e);
  void DropEntryIfEmpty(BodyEntry& e);
  void DropEntry(BodyEntry& e);
  void EndPairsOf(const Collider* c);
  void EndPairsOf(const BodyEntry& e);
  void PruneDead();
  // Moves bodies to what was written to their transforms; true when a kinematic body
  // is carried somewhere during this step.
  bool SyncFromTransforms(float h);
  void Rest(BodyEntry& kinematic);
  bool AnyAwake() const;
  void WriteBackPoses();
  void CollectContacts();
  void Dispatch();
  Pair* FindPair(const Event& ev);
  void Deliver(EventKind kind, Collider& self, const Collision& info);
  static void PreTick(btDynamicsWorld* world, btScalar h);
  void ApplyPlaneFriction(float h);
  void SettlePlaneBodies(float h);
  Collider* ColliderAt(const BodyEntry& e, int childIndex) const;
  int ExpectedStepsThisFrame() const;

  Engine& engine_;
  PhysicsWorld::Settings settings_;
  std::unique_ptr<btOverlapFilterCallback> pairFilter_;  // outlives the world that asks it
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;

  std::vector<std::unique_ptr<BodyEntry>> entries_;  // registration order keeps steps repeatable
  std::unordered_map<GameObject*, BodyEntry*> byObject_;
  uint32_t nextColliderId_ = 1;
  int64_t steps_ = 0;
  float frameDelta_ = 0.0f;

  std::vector<Pair> pairs_;     // touching after the last step, in contact order
  uint64_t pairsEdits_ = 0;     // bumped whenever pairs_ loses an element outside collection
  std::vector<Event> pending_;  // ends raised between steps or during dispatch
  // Scratch of every step, kept to spare the allocations.
  std::vector<Pair> now_;
  std::vector<std::pair<uint64_t, uint32_t>> before_;  // key and index into pairs_, by key
  std::vector<char> lasting_;                          // per element of pairs_: still touching
  uint64_t collectedEdits_ = 0;                        // pairsEdits_ when the pending begins and stays were made
  std::vector<Ref<Component>> targets_;
  int delivering_ = 0;
};

}  // namespace dd
