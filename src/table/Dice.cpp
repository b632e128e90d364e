#include "table/Dice.h"

#include "platform/engine/Collision.h"
#include "platform/engine/Engine.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "shell/SceneResources.h"

namespace dd {

// ---- Dice -------------------------------------------------------------------------

void Dice::View::Init(int type) const {
  if (!meshFilter || type < 0 || type >= static_cast<int>(meshes.size())) return;
  meshFilter->SetMesh(meshes[static_cast<size_t>(type)]);
}

Dice* Dice::Instantiate(Engine& engine, const Template& prefab, Vector3 position, Quaternion rotation) {
  GameObject* object = SceneResources::Pop(engine, prefab, position, rotation);
  if (!object) return nullptr;
  object->SetActive(true);
  return object->GetComponent<Dice>();
}

void Dice::Remove() {
  inAction_ = false;
  callback_ = nullptr;
  gameObject().SetActive(false);
  SceneResources::Push(engine(), gameObject());
}

void Dice::Init(int type, Vector3 torque, std::function<void(int)> callback) {
  callback_ = std::move(callback);
  view.Init(type);
  if (body) body->AddTorque(torque, ForceMode::Force);
  stepsSinceInit_ = 0;
  inAction_ = true;
}

int Dice::GetValue() const {
  float best = 0.0f;
  int result = 0;
  Quaternion orientation = transform().rotation();
  for (size_t i = 0; i < values.size(); ++i) {
    float d = Vector3::Dot(Vector3::up(), orientation * values[i]);
    if (d > best) {
      best = d;
      result = static_cast<int>(i);
    }
  }
  return result;
}

void Dice::Update() {
  if (!inAction_ || stepsSinceInit_ == 0 || !body) return;
  if (body->velocity().sqrMagnitude() >= 1e-10f) return;
  inAction_ = false;
  // Moved out first: the callback may start a new throw that sets a new one.
  auto callback = std::move(callback_);
  callback_ = nullptr;
  if (callback) callback(GetValue());
}

void Dice::OnCollisionEnter(const Collision&) {
  float speed = body ? body->velocity().magnitude() : 0.0f;
  soundEffect.Play(engine().random(), velocityToVolume.Evaluate(speed));
}

// ---- DiceController ---------------------------------------------------------------

DiceController::DiceController() { RegisterMethod("Complete", [this] { Complete(); }); }

void DiceController::Init(int count, std::function<void(const std::vector<int>&)> callback) {
  callback_ = std::move(callback);
  results_.assign(static_cast<size_t>(std::max(0, count)), 0);
  TossDices(count);
}

void DiceController::RemoveDices() {
  for (Dice* dice : dices_)
    if (dice) dice->Remove();
  dices_.clear();
}

void DiceController::TossDices(int count) {
  if (!dicePrefab || count > static_cast<int>(points.size())) {
    engine().log().Error("DiceController: no die template or fewer drop points than dice");
    return;
  }
  ++throws_;
  activeDices_ = count;
  RemoveDices();
  soundEffect.Play(engine().random());
  Random& random = engine().random();
  for (int j = 0; j < count; ++j) {
    Vector3 at = transform().TransformPoint(points[static_cast<size_t>(j)]);
    Dice* dice = Dice::Instantiate(engine(), *dicePrefab, at, random.rotationUniform());
    if (!dice) {
      engine().log().Error("DiceController: the die template carries no Dice");
      --activeDices_;
      continue;
    }
    dices_.push_back(dice);
    Vector3 spin = random.insideUnitSphere() * torque;
    dice->Init(j, spin, [this, dice](int value) { OnDiceSettled(dice, value); });
  }
}

void DiceController::OnDiceSettled(Dice* dice, int value) {
  for (size_t i = 0; i < dices_.size() && i < results_.size(); ++i)
    if (dices_[i] == dice) results_[i] = value;
  if (--activeDices_ > 0) return;
  if (IsDiffirent(results_))
    Invoke("Complete", delay);
  else
    TossDices(static_cast<int>(results_.size()));
}

bool DiceController::IsDiffirent(const std::vector<int>&) const {
  if (results_.size() < 2) return true;
  for (int r : results_)
    if (r != results_.front()) return true;
  return false;
}

void DiceController::Complete() {
  RemoveDices();
  if (callback_) callback_(results_);
}

}  // namespace dd
