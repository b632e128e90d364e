#include "table/Checker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio_text/SoundEffect.h"
#include "platform/engine/Collision.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "shell/SceneResources.h"
#include "table/Effect.h"
#include "table/ExplosionAnimation.h"
#include "table/Playground.h"
#include "table/RigidbodyData.h"

namespace dd {

namespace {

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Checkers and obstacles sound alike; the table surface has its own sound.
bool HitsObstacle(const GameObject& other) { return other.CompareTag(Checker::TAG) || other.CompareTag("Obstacle"); }

}  // namespace

// ---- CollisionEffect / View ------------------------------------------------------

void Checker::CollisionEffect::Play(Random& random, float velocity) const {
  if (!soundEffect) return;
  float volume = velocityToVolume.Evaluate(velocity);
  if (!(volume > 0.0f)) return;
  soundEffect->Play(random, volume > 1.0f ? 1.0f : volume);
}

void Checker::View::Init(int type, int skin) {
  if (TrailRenderer* t = trail.get()) {
    t->Clear();
    t->SetEmitting(true);
  }
  if (skin < 0 || skin >= static_cast<int>(skins.size())) skin = 0;
  if (!skins.empty()) {
    const Skin& chosen = skins[static_cast<size_t>(skin)];
    normal_ = chosen.normal;
    selected_ = chosen.selected;
    if (MeshRenderer* m = meshFilter.get())
      if (type >= 0 && type < static_cast<int>(chosen.meshes.size()))
        m->SetMesh(chosen.meshes[static_cast<size_t>(type)]);
  }
  SetSelected(false);
}

void Checker::View::Release() {
  if (TrailRenderer* t = trail.get()) t->SetEmitting(false);
}

void Checker::View::SetSelected(bool value) {
  if (MeshRenderer* r = renderer.get()) r->SetMaterial(value ? selected_ : normal_);
}

// ---- Checker ----------------------------------------------------------------------

Checker* Checker::Instantiate(Engine& engine, const Template& item, Vector3 position, Quaternion rotation) {
  GameObject* object = SceneResources::Pop(engine, item, position, rotation);
  if (!object) return nullptr;
  object->SetActive(true);
  if (auto* checker = object->GetComponent<Checker>()) return checker;
  engine.log().Warning("Checker: template \"" + item.name + "\" builds no Checker");
  object->SetActive(false);
  SceneResources::Push(engine, *object);
  return nullptr;
}

Transform& Checker::rootTransform() const { return root ? *root : transform(); }

void Checker::Init(int newId, int newType, int skin, Playground& table, RemovalCallback removal) {
  type_ = newType;
  id = newId;
  playground_ = &table;
  callback_ = std::move(removal);
  view.Init(newType, skin);
  disable = true;
  inGame_ = true;
  settled_ = false;
  if (MeshRenderer* r = view.renderer.get()) r->SetEnabled(true);
  if (Rigidbody* b = body.get()) {
    b->SetKinematic(false);
    b->SetDetectCollisions(true);  // a copy pooled mid-flight comes back solid
    b->Sleep();
    b->SetConstraints(Rigidbody::FreezePositionY | Rigidbody::FreezeRotationX | Rigidbody::FreezeRotationZ);
  }
  onHit = nullptr;
  if (ExplosionAnimation* e = explosionAnimation.get()) e->Init();
  RegisterElement();
}

bool Checker::Hit(Vector3 force) {
  if (!IsFinite(force)) {
    engine().log().Warning("Checker " + std::to_string(type_) + ":" + std::to_string(id) +
                           ": refused a strike with a force that is not finite");
    return false;
  }
  if (Rigidbody* b = body.get()) b->AddForce(force);
  return true;
}

void Checker::Sleep() {
  if (Rigidbody* b = body.get()) b->Sleep();
}

void Checker::Release() { UnregisterElement(); }

void Checker::Remove() {
  gameObject().SetActive(false);
  SceneResources::Push(engine(), gameObject());
}

void Checker::Fill(RigidbodyData& data) const {
  // The pose from the transform: a direct write (replay, overlap push) reaches the body
  // only at the next step, and the transform already has it.
  data.position = rootTransform().position();
  data.rotation = rootTransform().rotation();
  Rigidbody* b = body.get();
  data.velocity = b ? b->velocity() : Vector3::zero();
  data.angularVelocity = b ? b->angularVelocity() : Vector3::zero();
}

void Checker::Sync(RigidbodyData& data, const RigidbodyData& lastData) {
  Rigidbody* b = body.get();
  if (!b) return;
  const bool sameHeading =
      data.velocity != Vector3::zero() && data.velocity.normalized() == lastData.velocity.normalized();
  if (sameHeading && Vector3::Distance(lastData.position, data.position) <
                         Vector3::Distance(lastData.position, rootTransform().position())) {
    Fill(data);
    return;
  }
  b->SetPosition(data.position);
  // A received rotation of (nearly) no length has no direction: keep the body's own.
  const Quaternion q = data.rotation;
  if (Quaternion::Dot(q, q) > 1e-6f) b->SetRotation(q.normalized());
  b->SetVelocity(data.velocity);
  b->SetAngularVelocity(data.angularVelocity);
}

void Checker::Explode(Vector3 vector) {
  if (!inGame_) return;
  inGame_ = false;
  // A blast from above points down: a flight ending below the resting height would
  // hand the disc to physics inside the table, and it would drop through.
  if (Playground* p = playground_.get()) vector.y = std::max(vector.y, p->height - position().y);
  if (Rigidbody* b = body.get()) {
    b->Sleep();
    b->SetConstraints(Rigidbody::None);
    b->SetKinematic(true);
    // The flight is an animation, not a strike: passing over the table it must not
    // shove the discs still in play.
    b->SetDetectCollisions(false);
  }
  if (ExplosionAnimation* e = explosionAnimation.get()) {
    Ref<Checker> self(this);
    e->Play(vector, [self](Vector3 force, Vector3 torque) {
      if (Checker* c = self.get()) c->OnLanding(force, torque);
    });
  }
  ReportRemoved();
}

void Checker::OnLanding(Vector3 force, Vector3 torque) {
  Rigidbody* b = body.get();
  if (!b) return;
  b->SetKinematic(false);
  b->SetDetectCollisions(true);
  b->AddForce(force);
  b->AddTorque(torque);
}

void Checker::Move(Vector3 point, Quaternion rotation) {
  rootTransform().SetPositionAndRotation(point, rotation);
  if (inGame_)
    if (Playground* p = playground_.get())
      if (!p->CheckPoint(position())) Leave();
}

void Checker::Place(Vector3 point, Quaternion rotation) {
  rootTransform().SetPositionAndRotation(point, rotation);
  if (Rigidbody* b = body.get()) {
    // Through the body, so that its pose is the transform's now and not at the next
    // step; asleep, so that the step neither moves it nor writes a pose back.
    b->SetPosition(rootTransform().position());
    b->SetRotation(rootTransform().rotation());
    b->Sleep();
  }
}

Vector3 Checker::position() const { return rootTransform().position(); }

Quaternion Checker::rotation() const { return rootTransform().rotation(); }

Vector3 Checker::center() const { return rootTransform().TransformPoint(bounds.center); }

bool Checker::isMoving() const {
  Rigidbody* b = body.get();
  return b && b->velocity().sqrMagnitude() > minVelocity * minVelocity;
}

bool Checker::syncable() const {
  Rigidbody* b = body.get();
  return b && !b->isKinematic();
}

void Checker::Leave() {
  inGame_ = false;
  if (Rigidbody* b = body.get()) b->SetConstraints(Rigidbody::None);
  ReportRemoved();
}

void Checker::ReportRemoved() {
  view.Release();
  // An effect riding on the disc must not come back with the disc's next use.
  Effect::RemoveAttached(rootTransform());
  if (callback_) {
    RemovalCallback cb = callback_;
    cb(*this);
  }
}

void Checker::Update() {
  if (!inGame_ || !isMoving()) return;
  if (Playground* p = playground_.get())
    if (!p->CheckPoint(position())) Leave();
}

void Checker::LateUpdate() {
  if (!inGame_ || isMoving()) return;
  Playground* p = playground_.get();
  if (!p) return;
  Vector3 pos = rootTransform().position();
  if (pos.y != p->height) rootTransform().SetPosition({pos.x, p->height, pos.z});
}

void Checker::Settle() {
  settled_ = true;
  if (Rigidbody* b = body.get()) {
    b->SetVelocity(Vector3::zero());
    b->SetAngularVelocity(Vector3::zero());
    b->SetKinematic(true);
    b->SetDetectCollisions(false);
  }
  if (MeshRenderer* r = view.renderer.get()) r->SetEnabled(false);
}

void Checker::OnCollisionEnter(const Collision& collision) {
  if (!collision.gameObject) return;
  const GameObject& other = *collision.gameObject;
  // A disc out of play that lands on the floor is done for the round. Left to
  // itself it would tumble there for seconds, keep the shot from coming to rest and
  // lie in view below the table until the round ends.
  if (!inGame_ && !settled_ && other.CompareTag(FLOOR)) {
    Settle();
    return;
  }
  const bool obstacle = HitsObstacle(other);
  const bool table = !obstacle && other.CompareTag(TABLE);
  if (isMoving()) {
    const float speed = body ? body->velocity().magnitude() : 0.0f;
    if (obstacle)
      checkerCollision.Play(engine().random(), speed);
    else if (table)
      tableCollision.Play(engine().random(), speed);
  }
  if (onHit && (obstacle || table)) {
    HitCallback cb = onHit;
    cb(*this, obstacle ? Impact::Obstacle : Impact::Table);
  }
}

void Checker::OnCollisionStay(const Collision& collision) {
  if (!inGame_ || !collision.gameObject || !collision.gameObject->CompareTag(TAG)) return;
  // Only two discs in play part: a disc out of play (tumbling off, landed after a
  // blast) is a body like any other, and a push against it could fire a resting disc
  // off faster than any shot.
  const Checker* other = collision.gameObject->GetComponentInParent<Checker>();
  if (other && other->inGame()) CorrectOverlap(other->position());
}

void Checker::CorrectOverlap(Vector3 other) {
  Playground* p = playground_.get();
  Transform& self = rootTransform();
  const Vector3 own = self.position();
  if (!p || !p->CheckPoint(own)) return;
  // Only the spread on the table matters: a height difference must not shrink it.
  const Vector3 d(own.x - other.x, 0.0f, own.z - other.z);
  const float range = 2.0f * minBoundsRange;
  if (d.sqrMagnitude() >= range * range) return;
  // Coincident centres have no direction between them: part them along x.
  const Vector3 dir = d.sqrMagnitude() > 1e-12f ? d / d.magnitude() : Vector3::right();
  self.SetPosition({other.x + dir.x * range, own.y, other.z + dir.z * range});
}

}  // namespace dd
