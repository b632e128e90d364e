#include "online/MultiplayerDice.h"

#include <any>

#include "platform/engine/Collision.h"
#include "platform/engine/Engine.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/Rigidbody.h"
#include "table/RigidbodyData.h"
#include "table/SimpleDice.h"

namespace dd {

void MultiplayerDice::Init(Vector3 torque, std::function<void()> callback) {
  callback_ = std::move(callback);
  if (body) body->AddTorque(torque, ForceMode::Force);
  stepsSinceInit_ = 0;
  inAction_ = true;
}

int MultiplayerDice::GetValue() const { return SimpleDice::UpValue(values, transform().rotation()); }

void MultiplayerDice::Update() {
  if (!inAction_ || stepsSinceInit_ == 0 || !body) return;
  if (transform().position().y >= MIN_HEIGHT || body->velocity().sqrMagnitude() >= 1e-10f) return;
  inAction_ = false;
  auto callback = std::move(callback_);
  callback_ = nullptr;
  if (callback) callback();
}

void MultiplayerDice::OnCollisionEnter(const Collision&) {
  float speed = body ? body->velocity().magnitude() : 0.0f;
  soundEffect.Play(engine().random(), velocityToVolume.Evaluate(speed));
}

RigidbodyData MultiplayerDice::State() const {
  RigidbodyData data;
  if (!body) return data;
  data.position = body->position();
  data.rotation = body->rotation();
  data.velocity = body->velocity();
  data.angularVelocity = body->angularVelocity();
  return data;
}

void MultiplayerDice::Follow(const RigidbodyData& data) {
  if (!body) return;
  // The whole state, velocities too, so that between updates the local physics carries
  // the copy on the way the owner's die was going instead of freezing it.
  body->SetPosition(data.position);
  // A rotation of (nearly) no length has no direction: keep the body's own.
  const Quaternion q = data.rotation;
  if (Quaternion::Dot(q, q) > 1e-6f) body->SetRotation(q.normalized());
  body->SetVelocity(data.velocity);
  body->SetAngularVelocity(data.angularVelocity);
}

void MultiplayerDice::OnNetworkInstantiate(NetworkingController&, const net::RoomClient::NetObject& object) {
  viewId_ = object.viewId;
}

void MultiplayerDice::OnWriteState(net::StreamWriter& stream) {
  if (body) stream.WriteCustom(RigidbodyData::kTypeCode, std::any(State()));
}

void MultiplayerDice::OnReadState(net::StreamReader& stream, uint32_t) {
  // A state that does not decode is dropped whole; the next one will do.
  std::optional<std::any> item = stream.ReadCustom(RigidbodyData::kTypeCode);
  if (!item || stream.failed()) return;
  if (const auto* data = std::any_cast<RigidbodyData>(&*item)) Follow(*data);
}

}  // namespace dd
