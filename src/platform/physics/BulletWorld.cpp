#include "platform/physics/BulletWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Engine.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace dd {

namespace {

constexpr float kMinSize = 1e-4f;  // degenerate shapes make Bullet divide by zero

uint64_t PairKey(uint32_t a, uint32_t b) { return (uint64_t(std::min(a, b)) << 32) | std::max(a, b); }

bool KeyHas(uint64_t key, uint32_t id) { return uint32_t(key >> 32) == id || uint32_t(key) == id; }

btVector3 FactorsFor(unsigned constraints, unsigned xBit, unsigned yBit, unsigned zBit) {
  return {constraints & xBit ? 0.0f : 1.0f, constraints & yBit ? 0.0f : 1.0f, constraints & zBit ? 0.0f : 1.0f};
}

// Drag in 1/s as Bullet's per-second damping factor, so that v falls as e^(−drag·t).
float DampingFor(float drag) { return drag > 0.0f ? 1.0f - std::exp(-drag) : 0.0f; }

std::unique_ptr<btCollisionShape> MakeShape(const Collider::Shape& s) {
  switch (s.kind) {
    case Collider::Shape::Kind::Sphere:
      return std::make_unique<btSphereShape>(std::max(s.radius, kMinSize));
    case Collider::Shape::Kind::Cylinder:
      return std::make_unique<btCylinderShape>(
          btVector3(std::max(s.radius, kMinSize), std::max(s.halfExtents.y, kMinSize), std::max(s.radius, kMinSize)));
    case Collider::Shape::Kind::Box:
      break;
  }
  return std::make_unique<btBoxShape>(btVector3(
      std::max(s.halfExtents.x, kMinSize), std::max(s.halfExtents.y, kMinSize), std::max(s.halfExtents.z, kMinSize)));
}

Vector3 AbsScale(Vector3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

const BodyEntry* EntryOf(const btBroadphaseProxy* p) {
  const auto* object = static_cast<const btCollisionObject*>(p->m_clientObject);
  return object ? static_cast<const BodyEntry*>(object->getUserPointer()) : nullptr;
}

// A body that slides flat on the plane can be pushed neither up nor down nor tilted,
// and it has no solver friction: a static surface wholly below it can do nothing to it
// (the plane friction is the world's own). Their contact would still cost a convex
// test, a few solver rows and a stay callback every step of every moving disc.
bool RestsOn(const BodyEntry& sliding, const BodyEntry& surface) {
  if (!sliding.Simulated() || !sliding.slidesFlat || surface.dynamic) return false;
  btVector3 bodyMin, bodyMax, surfaceMin, surfaceMax;
  sliding.body->getCollisionShape()->getAabb(sliding.body->getWorldTransform(), bodyMin, bodyMax);
  surface.body->getCollisionShape()->getAabb(surface.body->getWorldTransform(), surfaceMin, surfaceMax);
  // Float round-off in where a disc was laid must not bring the table back.
  const btScalar slack = 0.01f * (bodyMax.y() - bodyMin.y());
  return surfaceMax.y() <= bodyMin.y() + slack;
}

// Bullet's own group test, then no pair for a body that detects no collisions nor for
// a flat-sliding body and the surface under it. Only the broadphase's pairs pass here;
// queries filter by themselves and still see both. A pair is judged when it begins,
// and a body that changes its kind or constraints re-enters the broadphase.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
      return false;
    const BodyEntry* ea = EntryOf(a);
    const BodyEntry* eb = EntryOf(b);
    if ((ea && !ea->detectCollisions) || (eb && !eb->detectCollisions)) return false;
    return !(ea && eb && (RestsOn(*ea, *eb) || RestsOn(*eb, *ea)));
  }
};

}  // namespace

namespace {

// Bullet's defaults pool 4,096 contact manifolds and as many pair algorithms up front,
// about 4.5 MB written through at construction, for a table that has a few dozen bodies.
// A pool that runs out only makes Bullet allocate the rest from the heap.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

}  // namespace

BulletWorld::BulletWorld(Engine& engine, PhysicsWorld::Settings settings)
    : engine_(engine),
      settings_(settings),
      pairFilter_(std::make_unique<PairFilter>()),
      config_(std::make_unique<btDefaultCollisionConfiguration>(PoolSizes())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())) {
  world_->getPairCache()->setOverlapFilterCallback(pairFilter_.get());
  world_->setGravity(ToBt(settings_.gravity));
  world_->setInternalTickCallback(&BulletWorld::PreTick, this, true);
}

BulletWorld::~BulletWorld() {
  for (auto& e : entries_) {
    RemoveFromWorld(*e);
    if (e->rigidbody) e->rigidbody->entry_ = nullptr;
    for (Collider* c : e->colliders) c->physicsId_ = 0;
  }
}

void BulletWorld::SetGravity(Vector3 g) {
  settings_.gravity = g;
  world_->setGravity(ToBt(g));
  for (auto& e : entries_)
    if (e->Simulated() && e->rigidbody->useGravity()) {
      e->body->setGravity(ToBt(g));
      e->body->activate(true);
    }
}

// ---- membership -------------------------------------------------------------------

BodyEntry* BulletWorld::EntryOf(GameObject& o) {
  auto it = byObject_.find(&o);
  return it == byObject_.end() ? nullptr : it->second;
}

BodyEntry& BulletWorld::EnsureEntry(GameObject& o) {
  if (BodyEntry* e = EntryOf(o)) return *e;
  auto owned = std::make_unique<BodyEntry>();
  owned->object = &o;
  owned->alive.Reset(&o);
  BodyEntry& e = *owned;
  entries_.push_back(std::move(owned));
  byObject_[&o] = &e;
  return e;
}

void BulletWorld::AddCollider(Collider& c) {
  BodyEntry& e = EnsureEntry(c.gameObject());
  if (std::find(e.colliders.begin(), e.colliders.end(), &c) != e.colliders.end()) return;
  c.physicsId_ = nextColliderId_++;
  e.colliders.push_back(&c);
  Rebuild(e);
}

void BulletWorld::RemoveCollider(Collider& c) {
  BodyEntry* e = c.physicsId_ ? EntryOf(c.gameObject()) : nullptr;
  if (!e) return;
  auto it = std::find(e->colliders.begin(), e->colliders.end(), &c);
  if (it == e->colliders.end()) return;
  EndPairsOf(&c);
  e->colliders.erase(it);
  c.physicsId_ = 0;
  DropEntryIfEmpty(*e);
}

void BulletWorld::ColliderChanged(Collider& c) {
  if (BodyEntry* e = c.physicsId_ ? EntryOf(c.gameObject()) : nullptr) Rebuild(*e);
}

void BulletWorld::AddRigidbody(Rigidbody& rb) {
  BodyEntry& e = EnsureEntry(rb.gameObject());
  if (e.rigidbody == &rb) return;
  e.rigidbody = &rb;
  rb.entry_ = &e;
  Rebuild(e);
}

void BulletWorld::RemoveRigidbody(Rigidbody& rb) {
  BodyEntry* e = rb.entry_;
  if (!e) return;
  rb.entry_ = nullptr;
  e->rigidbody = nullptr;
  DropEntryIfEmpty(*e);
}

void BulletWorld::RigidbodyChanged(Rigidbody& rb, bool endsContacts) {
  BodyEntry* e = rb.entry_;
  if (!e) return;
  if (endsContacts) EndPairsOf(*e);
  Rebuild(*e);
}

void BulletWorld::DropEntryIfEmpty(BodyEntry& e) {
  if (e.colliders.empty() && !e.rigidbody)
    DropEntry(e);
  else
    Rebuild(e);
}

void BulletWorld::DropEntry(BodyEntry& e) {
  RemoveFromWorld(e);
  EndPairsOf(e);
  if (e.rigidbody) e.rigidbody->entry_ = nullptr;
  for (Collider* c : e.colliders) c->physicsId_ = 0;
  byObject_.erase(e.object);
  std::erase_if(entries_, [&](const std::unique_ptr<BodyEntry>& p) { return p.get() == &e; });
}

void BulletWorld::RemoveFromWorld(BodyEntry& e) {
  if (e.body && e.inWorld) world_->removeRigidBody(e.body.get());
  e.inWorld = false;
}

void BulletWorld::BuildShape(BodyEntry& e) {
  e.shapes.clear();
  e.compound.reset();
  Vector3 scale = AbsScale(e.object->transform().lossyScale());
  std::vector<Vector3> centres;
  for (Collider* c : e.colliders) {
    Collider::Shape s = c->LocalShape(scale);
    e.shapes.push_back(MakeShape(s));
    centres.push_back(s.center);
  }
  bool offCentre = !centres.empty() && centres[0].sqrMagnitude() > 0.0f;
  if (e.shapes.size() > 1 || offCentre) {
    e.compound = std::make_unique<btCompoundShape>(false);
    for (size_t i = 0; i < e.shapes.size(); ++i)
      e.compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(centres[i])), e.shapes[i].get());
  }
  if (e.shapes.empty() && !e.empty) e.empty = std::make_unique<btEmptyShape>();
  e.seenScale = e.object->transform().lossyScale();
}

void BulletWorld::Rebuild(BodyEntry& e) {
  bool wasSimulated = e.body && e.inWorld && e.Simulated();
  bool wasSleeping = wasSimulated && e.body->getActivationState() == ISLAND_SLEEPING;
  btVector3 v(0, 0, 0), w(0, 0, 0);
  if (wasSimulated) {
    v = e.body->getLinearVelocity();
    w = e.body->getAngularVelocity();
  }
  RemoveFromWorld(e);
  Rigidbody* rb = e.rigidbody;
  e.dynamic = rb != nullptr;
  e.kinematic = rb && rb->isKinematic();
  e.detectCollisions = !rb || rb->detectCollisions();
  if (!wasSimulated && e.Simulated()) {
    v = ToBt(rb->velocity_);
    w = ToBt(rb->angularVelocity_);
  }
  BuildShape(e);
  btCollisionShape* shape =
      e.compound ? static_cast<btCollisionShape*>(e.compound.get())
                 : (e.shapes.empty() ? static_cast<btCollisionShape*>(e.empty.get()) : e.shapes[0].get());
  float mass = e.Simulated() ? std::max(rb->mass(), 1e-6f) : 0.0f;
  btVector3 inertia(0, 0, 0);
  if (mass > 0.0f && !e.shapes.empty())
    (e.shapes.size() == 1 ? e.shapes[0].get() : shape)->calculateLocalInertia(mass, inertia);

  Transform& t = e.object->transform();
  btTransform pose = ToBt(t.position(), t.rotation());
  if (!e.body) {
    e.motion = std::make_unique<btDefaultMotionState>(pose);
    btRigidBody::btRigidBodyConstructionInfo info(mass, e.motion.get(), shape, inertia);
    e.body = std::make_unique<btRigidBody>(info);
    e.body->setUserPointer(&e);
  } else {
    e.body->setCollisionShape(shape);
    e.body->setMassProps(mass, inertia);
  }
  e.body->setWorldTransform(pose);
  e.body->setInterpolationWorldTransform(pose);
  e.motion->setWorldTransform(pose);
  // Bullet refreshes the world inertia only at the end of a step: without this a new
  // mass, shape or pose keeps the old (for a fresh body: zero) inverse inertia through
  // the next step, and a torque added before it is lost.
  e.body->updateInertiaTensor();
  e.body->clearForces();

  int flags = e.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (e.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  e.body->setCollisionFlags(flags);

  float restitution = 0.0f, friction = 0.0f;
  for (Collider* c : e.colliders) {
    restitution = std::max(restitution, c->bounciness());
    friction = std::max(friction, c->friction());
  }
  e.planeLocked = false;
  e.slidesFlat = false;
  e.body->setLinearFactor(btVector3(1, 1, 1));
  e.body->setAngularFactor(btVector3(1, 1, 1));
  if (e.Simulated()) {
    unsigned c = rb->constraints();
    e.body->setLinearFactor(
        FactorsFor(c, Rigidbody::FreezePositionX, Rigidbody::FreezePositionY, Rigidbody::FreezePositionZ));
    e.body->setAngularFactor(
        FactorsFor(c, Rigidbody::FreezeRotationX, Rigidbody::FreezeRotationY, Rigidbody::FreezeRotationZ));
    e.planeLocked = (c & Rigidbody::FreezePositionY) != 0;
    const unsigned upright = Rigidbody::FreezeRotationX | Rigidbody::FreezeRotationZ;
    e.slidesFlat = e.planeLocked && (c & upright) == upright;
    e.body->setDamping(DampingFor(rb->drag()), DampingFor(rb->angularDrag()));
    e.body->setSleepingThresholds(settings_.linearSleepThreshold, settings_.angularSleepThreshold);
    int f = e.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    if (!rb->useGravity()) f |= BT_DISABLE_WORLD_GRAVITY;
    e.body->setFlags(f);
    e.body->setGravity(rb->useGravity() ? ToBt(settings_.gravity) : btVector3(0, 0, 0));
    e.body->forceActivationState(ACTIVE_TAG);
    e.body->setDeactivationTime(0);
  } else if (e.kinematic) {
    e.body->forceActivationState(DISABLE_DEACTIVATION);
  }
  // The solver's friction needs a normal force that a body held on the plane never
  // gets; such bodies slide with the world's own friction instead.
  e.body->setFriction(e.planeLocked ? 0.0f : friction);
  e.body->setRestitution(restitution);
  btVector3 aabbMin, aabbMax;
  shape->getAabb(btTransform::getIdentity(), aabbMin, aabbMax);
  e.spinRadius = 0.5f * std::max(aabbMax.x() - aabbMin.x(), aabbMax.z() - aabbMin.z());

  world_->addRigidBody(e.body.get());
  e.inWorld = true;
  if (e.Simulated()) {
    e.body->setLinearVelocity(v * e.body->getLinearFactor());
    e.body->setAngularVelocity(w * e.body->getAngularFactor());
    if (wasSleeping) e.body->setActivationState(ISLAND_SLEEPING);
  } else {
    e.body->setLinearVelocity(btVector3(0, 0, 0));
    e.body->setAngularVelocity(btVector3(0, 0, 0));
  }
  if (rb) {
    rb->velocity_ = Vector3::zero();
    rb->angularVelocity_ = Vector3::zero();
  }
  e.seenWrite = t.writeVersion();
  e.followSteps = 0;
  e.moveTarget = false;
  e.preVelocity = e.body->getLinearVelocity();
}

void BulletWorld::PlaceFromTransform(BodyEntry& e) {
  Transform& t = e.object->transform();
  btTransform pose = ToBt(t.position(), t.rotation());
  e.body->setWorldTransform(pose);
  e.body->setInterpolationWorldTransform(pose);
  e.motion->setWorldTransform(pose);
  e.body->updateInertiaTensor();  // a turned body turns its inertia with it
  if (e.inWorld) world_->updateSingleAabb(e.body.get());
  if (e.Simulated()) e.body->activate(true);
  e.followSteps = 0;
  e.moveTarget = false;
  e.seenWrite = t.writeVersion();
}

// ---- contacts ---------------------------------------------------------------------

void BulletWorld::EndPairsOf(const Collider* c) {
  uint32_t id = c->physicsId_;
  if (!id) return;
  size_t removed = std::erase_if(pairs_, [&](const Pair& p) {
    if (!KeyHas(p.key, id)) return false;
    if (p.announced) pending_.push_back(Event{EventKind::Exit, p.key, p.a, p.b, p.contact});
    return true;
  });
  if (removed) ++pairsEdits_;
}

void BulletWorld::EndPairsOf(const BodyEntry& e) {
  for (const Collider* c : e.colliders) EndPairsOf(c);
}

Collider* BulletWorld::ColliderAt(const BodyEntry& e, int childIndex) const {
  if (e.colliders.empty()) return nullptr;
  if (e.colliders.size() == 1 || childIndex < 0 || size_t(childIndex) >= e.colliders.size()) return e.colliders[0];
  return e.colliders[size_t(childIndex)];
}

void BulletWorld::CollectContacts() {
  now_.clear();
  int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    auto* ea = static_cast<BodyEntry*>(m->getBody0()->getUserPointer());
    auto* eb = static_cast<BodyEntry*>(m->getBody1()->getUserPointer());
    if (!ea || !eb) continue;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // A point the solver pushed on is a contact even when the bodies already bounced
      // a hair apart within the step (fast disc-on-disc hits end that way).
      if (pt.getDistance() > settings_.contactDistance && pt.getAppliedImpulse() <= 0.0f) continue;
      Collider* ca = ColliderAt(*ea, pt.m_index0);
      Collider* cb = ColliderAt(*eb, pt.m_index1);
      if (!ca || !cb) continue;
      uint64_t key = PairKey(ca->physicsId_, cb->physicsId_);
      // A table holds a few dozen touching pairs, and the points of one manifold come
      // together: a backward scan finds a repeat sooner than a hash would.
      auto found = std::find_if(now_.rbegin(), now_.rend(), [&](const Pair& p) { return p.key == key; });
      if (found != now_.rend()) {
        found->contact.impulse += pt.getAppliedImpulse();
        continue;
      }
      Pair& p = now_.emplace_back();
      p.key = key;
      Contact& k = p.contact;
      k.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      k.normalOnA = FromBt(pt.m_normalWorldOnB);
      k.impulse = pt.getAppliedImpulse();
      k.relativeVelocity = FromBt(ea->preVelocity - eb->preVelocity);
      if (ca->physicsId_ > cb->physicsId_) {
        std::swap(ca, cb);
        k.normalOnA = -k.normalOnA;
        k.relativeVelocity = -k.relativeVelocity;
      }
      // The handles are taken below: a lasting pair hands its own on.
      p.sideA = ca;
      p.sideB = cb;
    }
  }
  before_.clear();
  for (size_t i = 0; i < pairs_.size(); ++i) before_.emplace_back(pairs_[i].key, uint32_t(i));
  std::sort(before_.begin(), before_.end());
  std::vector<char>& lasting = lasting_;
  lasting.assign(pairs_.size(), 0);
  for (Pair& p : now_) {
    auto it = std::lower_bound(before_.begin(), before_.end(), std::make_pair(p.key, uint32_t(0)));
    if (it != before_.end() && it->first == p.key) {
      Pair& old = pairs_[it->second];
      lasting[it->second] = 1;
      p.announced = old.announced;
      p.a = std::move(old.a);
      p.b = std::move(old.b);
    } else {
      p.a.Reset(p.sideA);
      p.b.Reset(p.sideB);
    }
  }
  // Ends first, then begins and stays in contact order.
  for (size_t i = 0; i < pairs_.size(); ++i)
    if (!lasting[i] && pairs_[i].announced)
      pending_.push_back(Event{EventKind::Exit, pairs_[i].key, pairs_[i].a, pairs_[i].b, pairs_[i].contact});
  for (size_t i = 0; i < now_.size(); ++i) {
    const Pair& p = now_[i];
    pending_.push_back(Event{p.announced ? EventKind::Stay : EventKind::Enter, p.key, {}, {}, p.contact, i});
  }
  std::swap(pairs_, now_);
  ++pairsEdits_;
  collectedEdits_ = pairsEdits_;
}

BulletWorld::Pair* BulletWorld::FindPair(const Event& ev) {
  if (pairsEdits_ == collectedEdits_) return &pairs_[ev.pairIndex];
  auto it = std::find_if(pairs_.begin(), pairs_.end(), [&](const Pair& p) { return p.key == ev.key; });
  return it == pairs_.end() ? nullptr : &*it;
}

void BulletWorld::Dispatch() {
  // Callbacks may end more pairs; their ends join the queue and run in this pass.
  for (size_t i = 0; i < pending_.size(); ++i) {
    EventKind kind = pending_[i].kind;
    Ref<Collider> refA, refB;
    Contact contact = pending_[i].contact;
    if (kind == EventKind::Exit) {
      refA = std::move(pending_[i].a);
      refB = std::move(pending_[i].b);
    } else {
      Pair* pair = FindPair(pending_[i]);
      if (!pair) continue;  // ended by an earlier callback of this pass
      if (kind == EventKind::Enter) pair->announced = true;
      refA = pair->a;
      refB = pair->b;
    }
    Collider* a = refA.get();
    Collider* b = refB.get();
    if (!a || !b) continue;  // a destroyed side ends its contacts silently
    Collision onA;
    onA.gameObject = &b->gameObject();
    onA.collider = b;
    onA.point = contact.point;
    onA.normal = contact.normalOnA;
    onA.relativeVelocity = contact.relativeVelocity;
    onA.impulse = contact.impulse;
    Deliver(kind, *a, onA);
    if (!refA.get() || !refB.get()) continue;
    Collision onB = onA;
    onB.gameObject = &a->gameObject();
    onB.collider = a;
    onB.normal = -onA.normal;
    onB.relativeVelocity = -onA.relativeVelocity;
    Deliver(kind, *b, onB);
  }
  pending_.clear();
}

void BulletWorld::Deliver(EventKind kind, Collider& self, const Collision& info) {
  GameObject& go = self.gameObject();
  if (go.destroyed() || !go.activeInHierarchy()) return;
  auto mayHandle = [kind](const Component& c) {
    switch (kind) {
      case EventKind::Enter:
        return ComponentEvents::MayHandleCollisionEnter(c);
      case EventKind::Stay:
        return ComponentEvents::MayHandleCollisionStay(c);
      case EventKind::Exit:
        return ComponentEvents::MayHandleCollisionExit(c);
    }
    return true;
  };
  // Handlers may add or destroy components: deliver to those there were at the start.
  // A handler that ends a contact queues its end, so delivery never nests; the guard
  // only keeps a surprise from trampling the shared list.
  std::vector<Ref<Component>> own;
  std::vector<Ref<Component>>& targets = delivering_ ? own : targets_;
  size_t first = targets.size();
  for (auto& c : go.components())
    if (mayHandle(*c)) targets.emplace_back(c.get());
  ++delivering_;
  for (size_t i = first; i < targets.size(); ++i) {
    Component* c = targets[i].get();
    if (!c) continue;
    switch (kind) {
      case EventKind::Enter:
        ComponentEvents::CollisionEnter(*c, info);
        break;
      case EventKind::Stay:
        ComponentEvents::CollisionStay(*c, info);
        break;
      case EventKind::Exit:
        ComponentEvents::CollisionExit(*c, info);
        break;
    }
    if (go.destroyed() || !go.activeInHierarchy()) break;
  }
  --delivering_;
  targets.resize(first);
}

// ---- stepping ---------------------------------------------------------------------

void BulletWorld::BeginFrame() { frameDelta_ = engine_.time().deltaTime; }

int BulletWorld::ExpectedStepsThisFrame() const {
  const Time& time = engine_.time();
  int n = int(std::lround(frameDelta_ / time.fixedDeltaTime));
  return std::clamp(n, 1, std::max(1, time.maxFixedStepsPerFrame));
}

void BulletWorld::PruneDead() {
  // Nearly every step has nothing to prune: look before gathering.
  bool any = false;
  for (auto& e : entries_) {
    any = !e->alive || (e->rigidbody && !e->rigidbody->IsAlive()) ||
          std::any_of(e->colliders.begin(), e->colliders.end(), [](const Collider* c) { return !c->IsAlive(); });
    if (any) break;
  }
  if (!any) return;
  std::vector<BodyEntry*> dead;
  for (auto& e : entries_)
    if (!e->alive) dead.push_back(e.get());
  for (BodyEntry* e : dead) DropEntry(*e);
  std::vector<Collider*> goneColliders;
  std::vector<Rigidbody*> goneBodies;
  for (auto& e : entries_) {
    for (Collider* c : e->colliders)
      if (!c->IsAlive()) goneColliders.push_back(c);
    if (e->rigidbody && !e->rigidbody->IsAlive()) goneBodies.push_back(e->rigidbody);
  }
  for (Collider* c : goneColliders) RemoveCollider(*c);
  for (Rigidbody* rb : goneBodies) RemoveRigidbody(*rb);
}

bool BulletWorld::SyncFromTransforms(float h) {
  int steps = ExpectedStepsThisFrame();
  bool carries = false;
  // A rebuild changes an entry, never the list of them.
  for (auto& owned : entries_) {
    BodyEntry* e = owned.get();
    Transform& t = e->object->transform();
    if (t.writeVersion() != e->seenWrite) {
      if (t.lossyScale() != e->seenScale) {
        Rebuild(*e);
      } else if (e->kinematic) {
        e->followFrom = e->body->getWorldTransform();
        e->followTo = ToBt(t.position(), t.rotation());
        e->followSteps = steps;
        e->followDone = 0;
        e->moveTarget = false;
        e->seenWrite = t.writeVersion();
      } else {
        PlaceFromTransform(*e);
      }
    }
    e->preVelocity = e->body->getLinearVelocity();
    if (!e->kinematic) continue;
    const btTransform& current = e->body->getWorldTransform();
    if (!e->moveTarget && e->followSteps == 0) {
      Rest(*e);
      continue;
    }
    if (e->body->getActivationState() == ISLAND_SLEEPING) e->body->forceActivationState(DISABLE_DEACTIVATION);
    btTransform next = current;
    if (e->moveTarget) {
      next = e->moveTo;
      e->moveTarget = false;
      e->writeBack = true;
      carries = true;
    } else if (e->followSteps > 0) {
      carries = true;
      ++e->followDone;
      btScalar k = btScalar(e->followDone) / btScalar(e->followSteps);
      next.setOrigin(e->followFrom.getOrigin().lerp(e->followTo.getOrigin(), k));
      next.setRotation(e->followFrom.getRotation().slerp(e->followTo.getRotation(), k));
      if (e->followDone >= e->followSteps) e->followSteps = 0;
    }
    e->motion->setWorldTransform(next);
    e->preVelocity = (next.getOrigin() - current.getOrigin()) / h;
  }
  return carries;
}

// A kinematic body that is carried nowhere this step stands still: asleep, Bullet
// neither works out its velocity nor wakes what it touches, and a world of resting
// pieces around fallen discs (kinematic, out of play) is a world at rest.
void BulletWorld::Rest(BodyEntry& e) {
  btRigidBody& b = *e.body;
  e.preVelocity = btVector3(0, 0, 0);
  if (b.getActivationState() == ISLAND_SLEEPING) return;
  b.setLinearVelocity(btVector3(0, 0, 0));
  b.setAngularVelocity(btVector3(0, 0, 0));
  b.setInterpolationWorldTransform(b.getWorldTransform());
  b.forceActivationState(ISLAND_SLEEPING);
}

bool BulletWorld::AnyAwake() const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [](const std::unique_ptr<BodyEntry>& e) { return e->Simulated() && e->body->isActive(); });
}

void BulletWorld::PreTick(btDynamicsWorld* world, btScalar h) {
  static_cast<BulletWorld*>(world->getWorldUserInfo())->ApplyPlaneFriction(h);
}

// Coulomb friction for discs held on the plane: the speed falls by μ·g·h each step
// and stops instead of reversing; the spin about y falls as for a uniform disc,
// whose friction torque (2/3)·μ·m·g·r over I = m·r²/2 gives (4/3)·μ·g/r.
void BulletWorld::ApplyPlaneFriction(float h) {
  float g = settings_.gravity.magnitude();
  float mu = settings_.planeFriction;
  if (mu <= 0.0f || g <= 0.0f) return;
  float dv = mu * g * h;
  for (auto& e : entries_) {
    if (!e->Simulated() || !e->planeLocked || !e->body->isActive()) continue;
    btVector3 v = e->body->getLinearVelocity();
    float speed = std::sqrt(v.x() * v.x() + v.z() * v.z());
    float keep = speed <= dv ? 0.0f : (speed - dv) / speed;
    e->body->setLinearVelocity(btVector3(v.x() * keep, v.y(), v.z() * keep));
    if (e->spinRadius <= 0.0f) continue;
    btVector3 w = e->body->getAngularVelocity();
    float dw = 4.0f / 3.0f * mu * g / e->spinRadius * h;
    float spin = std::fabs(w.y());
    float wy = spin <= dw ? 0.0f : w.y() * (spin - dw) / spin;
    e->body->setAngularVelocity(btVector3(w.x(), wy, w.z()));
  }
}

// What friction would stop within the next step is stopped now, so that a disc at
// rest reads exactly zero at once rather than after the sleep timer.
void BulletWorld::SettlePlaneBodies(float h) {
  float g = settings_.gravity.magnitude();
  float dv = settings_.planeFriction * g * h;
  if (dv <= 0.0f) return;
  for (auto& e : entries_) {
    if (!e->Simulated() || !e->planeLocked || !e->body->isActive()) continue;
    btVector3 v = e->body->getLinearVelocity();
    if (v.x() * v.x() + v.z() * v.z() < dv * dv) e->body->setLinearVelocity(btVector3(0, v.y(), 0));
    btVector3 w = e->body->getAngularVelocity();
    if (e->spinRadius > 0.0f && std::fabs(w.y()) < 4.0f / 3.0f * dv / e->spinRadius)
      e->body->setAngularVelocity(btVector3(w.x(), 0, w.z()));
  }
}

void BulletWorld::WriteBackPoses() {
  for (auto& e : entries_) {
    bool write = (e->Simulated() && e->body->isActive()) || (e->kinematic && e->writeBack);
    if (!write) continue;
    e->writeBack = false;
    Transform& t = e->object->transform();
    const btTransform& w = e->body->getWorldTransform();
    t.SetPositionAndRotation(FromBt(w.getOrigin()), FromBt(w.getRotation()));
    e->seenWrite = t.writeVersion();
  }
}

void BulletWorld::Step(float h) {
  PruneDead();
  // With every body asleep and no kinematic one carried, a step would leave the world
  // as it is: contacts between resting bodies are not even tested. Most of a match's
  // simulated time (thinking, the delays between turns) is such a world.
  if (SyncFromTransforms(h) || AnyAwake())
    world_->stepSimulation(h, 1, h);
  else {
    world_->updateAabbs();
    broadphase_->calculateOverlappingPairs(dispatcher_.get());
  }
  ++steps_;
  SettlePlaneBodies(h);
  WriteBackPoses();
  CollectContacts();
  Dispatch();
}

// ---- state ------------------------------------------------------------------------

uint64_t BulletWorld::StateHash() const {
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&](float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i) {
      hash ^= (bits >> (8 * i)) & 0xffu;
      hash *= 1099511628211ull;
    }
  };
  for (auto& e : entries_) {
    if (!e->Simulated()) continue;
    const btTransform& t = e->body->getWorldTransform();
    btQuaternion q = t.getRotation();
    for (float f : {t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z(), q.x(), q.y(), q.z(), q.w()}) mix(f);
    btVector3 v = e->body->getLinearVelocity(), w = e->body->getAngularVelocity();
    for (float f : {v.x(), v.y(), v.z(), w.x(), w.y(), w.z()}) mix(f);
  }
  return hash;
}

int BulletWorld::MovingBodyCount(float minSpeed) const {
  int n = 0;
  for (auto& e : entries_)
    if (e->Simulated() && e->body->isActive() &&
        (e->body->getLinearVelocity().length() > minSpeed || e->body->getAngularVelocity().length() > minSpeed))
      ++n;
  return n;
}

}  // namespace dd
