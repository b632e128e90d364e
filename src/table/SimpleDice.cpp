/*
 * Runs one die from the pool through a roll: Instantiate, Init with a torque and a callback, then
 * Update reports the upward face once it has settled. Remove ends it and returns it to the pool.
 */
#include "table/SimpleDice.h"

#include "platform/engine/Collision.h"
#include "platform/engine/Engine.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/Rigidbody.h"
#include "shell/SceneResources.h"

namespace dd {

SimpleDice* SimpleDice::Instantiate(Engine& engine, const Template& prefab, Vector3 position, Quaternion rotation) {
  GameObject* object = SceneResources::Pop(engine, prefab, position, rotation);
  if (!object) return nullptr;
  object->SetActive(true);
  return object->GetComponent<SimpleDice>();
}

// Drops the callback uncalled, so a roll cut short reports nothing.
void SimpleDice::Remove() {
  inAction_ = false;
  callback_ = nullptr;
  gameObject().SetActive(false);
  SceneResources::Push(engine(), gameObject());
}

void SimpleDice::Init(Vector3 torque, std::function<void(int)> callback) {
  callback_ = std::move(callback);
  if (body) body->AddTorque(torque, ForceMode::Force);
  // Restarts the count so that Update waits for a physics step after this call.
  stepsSinceInit_ = 0;
  inAction_ = true;
}

int SimpleDice::UpValue(const std::vector<Dice::Value>& faces, Quaternion orientation) {
  float best = 0.0f;
  int result = 0;
  for (const Dice::Value& face : faces) {
    // With faces 1 up and 2 down, half a turn about x makes the dots -1 and 1, so 2 wins.
    float d = Vector3::Dot(Vector3::up(), orientation * face.vector);
    if (d > best) {
      best = d;
      result = face.value;
    }
  }
  return result;
}

int SimpleDice::GetValue() const { return UpValue(values, transform().rotation()); }

bool SimpleDice::IsSettled() const {
  // The squared limit means a speed under 0.00001. Without a body the die never settles.
  return body && transform().position().y < MIN_HEIGHT && body->velocity().sqrMagnitude() < 1e-10f;
}

void SimpleDice::Update() {
  if (!inAction_ || stepsSinceInit_ == 0 || !IsSettled()) return;
  // Cleared before the callback runs, or a roll started inside it would be switched off again.
  inAction_ = false;
  // Moved out first: the callback may start a new roll that sets a new one.
  auto callback = std::move(callback_);
  callback_ = nullptr;
  if (callback) callback(GetValue());
}

void SimpleDice::OnCollisionEnter(const Collision&) {
  float speed = body ? body->velocity().magnitude() : 0.0f;
  soundEffect.Play(engine().random(), velocityToVolume.Evaluate(speed));
}

}  // namespace dd
