// The query half of BulletWorld: rays, box sweeps and sphere overlaps.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"

namespace dd {

namespace {

constexpr float kMaxCast = 1e4f;  // an "unlimited" cast still needs an end point

struct RawHit {
  const btCollisionObject* object = nullptr;
  int child = 0;
  float fraction = 0.0f;  // rays and sweeps; depth (negative) for overlaps
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 0, 0};
};

int ChildOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : 0; }

bool Visible(const BodyEntry& e, int layerMask) {
  if (!e.alive || !e.object->activeInHierarchy()) return false;
  int layer = e.object->layer();
  return layer >= 0 && layer < 32 && (layerMask & (1 << layer)) != 0;
}

// The layer test before Bullet's exact test rather than after it: a query that leaves
// out a layer (the bot's sweeps leave out the cloth they slide along) pays nothing for
// what it would throw away.
bool Visible(const btBroadphaseProxy* proxy, int layerMask) {
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  const auto* e = object ? static_cast<const BodyEntry*>(object->getUserPointer()) : nullptr;
  return e && Visible(*e, layerMask);
}

// Collects every hit; keeping the closest fraction at 1 stops Bullet from pruning.
struct AllRayHits : btCollisionWorld::RayResultCallback {
  btVector3 from, to;
  int layerMask = ~0;
  std::vector<RawHit> hits;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return RayResultCallback::needsCollision(proxy) && Visible(proxy, layerMask);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    RawHit h;
    h.object = r.m_collisionObject;
    h.child = ChildOf(r.m_localShapeInfo);
    h.fraction = r.m_hitFraction;
    h.point = from.lerp(to, r.m_hitFraction);
    h.normal = normalInWorldSpace ? r.m_hitNormalLocal
                                  : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back(h);
    return m_closestHitFraction;
  }
};

bool Level(const btVector3& v) { return std::fabs(v.y()) <= 1e-5f * v.length(); }
bool Upright(const btMatrix3x3& basis) { return std::fabs(basis[0][1]) <= 1e-5f && std::fabs(basis[2][1]) <= 1e-5f; }

// The entry and exit of the ray origin + t·dir through the box |x| <= half, in 2D.
bool RayThroughRect(btScalar pu, btScalar pv, btScalar du, btScalar dv, btScalar hu, btScalar hv, btScalar& enter) {
  btScalar lo = -BT_LARGE_FLOAT, hi = BT_LARGE_FLOAT;
  for (auto [p, d, h] : {std::tuple{pu, du, hu}, std::tuple{pv, dv, hv}}) {
    if (std::fabs(d) < 1e-12f) {
      if (std::fabs(p) > h) return false;
      continue;
    }
    btScalar a = (-h - p) / d, b = (h - p) / d;
    lo = std::max(lo, std::min(a, b));
    hi = std::min(hi, std::max(a, b));
  }
  enter = lo;
  return hi >= std::max(lo, btScalar(0));
}

bool RayThroughCircle(btScalar pu, btScalar pv, btScalar du, btScalar dv, btScalar r, btScalar& enter) {
  btScalar b = pu * du + pv * dv, c = pu * pu + pv * pv - r * r;
  btScalar disc = b * b - c;
  if (disc < 0.0f) return false;
  btScalar root = std::sqrt(disc);
  if (-b + root < 0.0f) return false;  // behind
  enter = -b - root;
  return true;
}

// A box carried level and upright against an upright cylinder, in closed form: where
// the cylinder's axis first meets the box's footprint grown by the radius (a rounded
// rectangle). Bullet's conservative advancement gets the same answer with a GJK per
// iteration, and a bot's probes sweep every disc on the table several times a turn.
struct FlatSweep {
  btTransform start;
  btVector3 half;
  btVector3 motion;  // level

  // False when the target is no upright cylinder (Bullet sweeps those).
  bool Against(const btCollisionObject& target, RawHit& hit, bool& hits) const {
    const btCollisionShape* shape = target.getCollisionShape();
    if (shape->getShapeType() != CYLINDER_SHAPE_PROXYTYPE) return false;
    const auto* cylinder = static_cast<const btCylinderShape*>(shape);
    const btTransform& pose = target.getWorldTransform();
    if (cylinder->getUpAxis() != 1 || !Upright(pose.getBasis())) return false;
    hits = false;
    const btScalar radius = cylinder->getRadius();
    const btScalar halfHeight = cylinder->getHalfExtentsWithMargin().y();
    const btVector3 centre = pose.getOrigin();
    const btVector3 from = start.getOrigin();
    if (std::fabs(centre.y() - from.y()) >= half.y() + halfHeight) return true;
    const btVector3 au = start.getBasis().getColumn(0), av = start.getBasis().getColumn(2);
    const btScalar length = motion.length();
    const btVector3 d = motion / length;
    // The cylinder's axis travels backwards through the grown footprint.
    const btVector3 p = centre - from;
    const btScalar pu = p.dot(au), pv = p.dot(av), du = -d.dot(au), dv = -d.dot(av);
    btScalar best = BT_LARGE_FLOAT, t = 0.0f;
    if (RayThroughRect(pu, pv, du, dv, half.x() + radius, half.z(), t)) best = std::min(best, t);
    if (RayThroughRect(pu, pv, du, dv, half.x(), half.z() + radius, t)) best = std::min(best, t);
    for (btScalar su : {-1.0f, 1.0f})
      for (btScalar sv : {-1.0f, 1.0f})
        if (RayThroughCircle(pu - su * half.x(), pv - sv * half.z(), du, dv, radius, t)) best = std::min(best, t);
    if (best > length) return true;
    best = std::max(best, btScalar(0));
    // The touching point: the box's point nearest the axis at that moment.
    const btVector3 at = from + d * best;
    const btVector3 q = centre - at;
    const btScalar qu = std::clamp(q.dot(au), -half.x(), half.x());
    const btScalar qv = std::clamp(q.dot(av), -half.z(), half.z());
    btVector3 point = at + au * qu + av * qv;
    point.setY(std::clamp(from.y(), centre.y() - halfHeight, centre.y() + halfHeight));
    btVector3 out(point.x() - centre.x(), 0.0f, point.z() - centre.z());
    hit.object = &target;
    hit.child = 0;
    hit.fraction = best / length;
    hit.point = point;
    hit.normal = out.fuzzyZero() ? -d : out.normalized();
    hits = true;
    return true;
  }
};

struct AllSweepHits : btCollisionWorld::ConvexResultCallback {
  int layerMask = ~0;
  const FlatSweep* flat = nullptr;  // set when the box is carried level and upright
  // Filled from needsCollision too: the broadphase hands every candidate there first,
  // and a candidate answered in closed form is kept from Bullet's own sweep.
  mutable std::vector<RawHit> hits;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ConvexResultCallback::needsCollision(proxy) || !Visible(proxy, layerMask)) return false;
    if (!flat) return true;
    RawHit h;
    bool hitsIt = false;
    if (!flat->Against(*static_cast<const btCollisionObject*>(proxy->m_clientObject), h, hitsIt)) return true;
    if (hitsIt) hits.push_back(h);
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    RawHit h;
    h.object = r.m_hitCollisionObject;
    h.child = ChildOf(r.m_localShapeInfo);
    h.fraction = r.m_hitFraction;
    h.point = r.m_hitPointLocal;  // Bullet gives this one in world space
    h.normal = normalInWorldSpace ? r.m_hitNormalLocal
                                  : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back(h);
    return m_closestHitFraction;
  }
};

// Contacts of a probe object; near misses come back too, with positive distance.
struct ProbeContacts : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe = nullptr;
  int layerMask = ~0;
  std::vector<RawHit> hits;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ContactResultCallback::needsCollision(proxy) && Visible(proxy, layerMask);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    bool probeIs0 = w0->getCollisionObject() == probe;
    RawHit h;
    h.object = probeIs0 ? w1->getCollisionObject() : w0->getCollisionObject();
    h.child = probeIs0 ? index1 : index0;
    h.fraction = cp.getDistance();
    h.point = probeIs0 ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA();
    h.normal = probeIs0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    hits.push_back(h);
    return 0;
  }
};

}  // namespace

bool BulletWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, RaycastHit* hit) {
  Vector3 dir = direction.normalized();
  if (dir.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return false;
  float length = std::min(maxDistance, kMaxCast);
  AllRayHits cb;
  cb.from = ToBt(origin);
  cb.to = ToBt(origin + dir * length);
  cb.layerMask = layerMask;
  world_->rayTest(cb.from, cb.to, cb);
  const RawHit* best = nullptr;
  Collider* bestCollider = nullptr;
  for (const RawHit& h : cb.hits) {
    auto* e = static_cast<const BodyEntry*>(h.object->getUserPointer());
    if (!e || !Visible(*e, layerMask)) continue;
    Collider* c = ColliderAt(*e, h.child);
    if (!c || !c->isActiveAndEnabled()) continue;
    if (!best || h.fraction < best->fraction) {
      best = &h;
      bestCollider = c;
    }
  }
  if (!best) return false;
  if (hit)
    *hit = RaycastHit{bestCollider, FromBt(best->point), FromBt(best->normal.normalized()), best->fraction * length};
  return true;
}

int BulletWorld::BoxCastAll(Vector3 center, Vector3 halfExtents, Vector3 direction, Quaternion orientation,
                            float maxDistance, RaycastHit* buffer, int capacity, int layerMask) {
  if (!buffer || capacity <= 0) return 0;
  btBoxShape box(btVector3(std::max(std::fabs(halfExtents.x), 1e-4f), std::max(std::fabs(halfExtents.y), 1e-4f),
                           std::max(std::fabs(halfExtents.z), 1e-4f)));
  btTransform start = ToBt(center, orientation);
  Vector3 dir = direction.normalized();

  // Colliders the box already overlaps: a sweep reports these at some small fraction
  // rather than at 0, so they are found by a contact test and given distance 0.
  btCollisionObject probe;
  probe.setCollisionShape(&box);
  probe.setWorldTransform(start);
  ProbeContacts overlaps;
  overlaps.probe = &probe;
  overlaps.layerMask = layerMask;
  world_->contactTest(&probe, overlaps);

  std::vector<std::pair<Collider*, RawHit>> found;
  auto accept = [&](const RawHit& h) -> Collider* {
    auto* e = static_cast<const BodyEntry*>(h.object->getUserPointer());
    if (!e || !Visible(*e, layerMask)) return nullptr;
    Collider* c = ColliderAt(*e, h.child);
    return c && c->isActiveAndEnabled() ? c : nullptr;
  };
  auto index = [&](Collider* c) {
    return std::find_if(found.begin(), found.end(), [&](const auto& f) { return f.first == c; });
  };
  for (const RawHit& h : overlaps.hits) {
    if (h.fraction >= 0.0f) continue;
    Collider* c = accept(h);
    if (!c) continue;
    auto it = index(c);
    if (it == found.end()) {
      RawHit start0 = h;
      found.emplace_back(c, start0);
    } else if (h.fraction < it->second.fraction) {
      it->second = h;
    }
  }
  for (auto& f : found) f.second.fraction = 0.0f;
  size_t startOverlaps = found.size();

  if (dir.sqrMagnitude() > 0.0f && maxDistance > 0.0f) {
    float length = std::min(maxDistance, kMaxCast);
    btTransform end = start;
    end.setOrigin(start.getOrigin() + ToBt(dir * length));
    AllSweepHits sweep;
    sweep.layerMask = layerMask;
    const FlatSweep flat{start, box.getHalfExtentsWithMargin(), end.getOrigin() - start.getOrigin()};
    if (Upright(start.getBasis()) && Level(flat.motion)) sweep.flat = &flat;
    world_->convexSweepTest(&box, start, end, sweep, 0.0f);
    for (RawHit h : sweep.hits) {
      Collider* c = accept(h);
      if (!c) continue;
      h.fraction *= length;
      auto it = index(c);
      if (it == found.end())
        found.emplace_back(c, h);
      else if (size_t(it - found.begin()) >= startOverlaps && h.fraction < it->second.fraction)
        it->second = h;
    }
    std::stable_sort(found.begin() + long(startOverlaps), found.end(),
                     [](const auto& x, const auto& y) { return x.second.fraction < y.second.fraction; });
  }
  int n = std::min(capacity, int(found.size()));
  for (int i = 0; i < n; ++i) {
    const RawHit& h = found[size_t(i)].second;
    Vector3 normal = size_t(i) < startOverlaps ? -dir : FromBt(h.normal.normalized());
    buffer[i] = RaycastHit{found[size_t(i)].first, FromBt(h.point), normal, h.fraction};
  }
  return n;
}

int BulletWorld::OverlapSphere(Vector3 center, float radius, Collider** buffer, int capacity, int layerMask) {
  if (!buffer || capacity <= 0 || !(radius > 0.0f)) return 0;
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  ProbeContacts contacts;
  contacts.probe = &probe;
  contacts.layerMask = layerMask;
  world_->contactTest(&probe, contacts);
  std::vector<Collider*> found;
  for (const RawHit& h : contacts.hits) {
    if (h.fraction >= 0.0f) continue;  // near misses are not overlaps
    auto* e = static_cast<const BodyEntry*>(h.object->getUserPointer());
    if (!e || !Visible(*e, layerMask)) continue;
    Collider* c = ColliderAt(*e, h.child);
    if (c && c->isActiveAndEnabled() && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
  }
  // Registration order, so that callers see the same order in every run.
  std::sort(found.begin(), found.end(), [](Collider* x, Collider* y) { return x->physicsId() < y->physicsId(); });
  int n = std::min(capacity, int(found.size()));
  std::copy_n(found.begin(), n, buffer);
  return n;
}

}  // namespace dd
