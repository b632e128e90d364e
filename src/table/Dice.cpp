/*
 * Rolls dice under physics and turns the way they come to rest into a list of numbers.
 * DiceController::Init starts a throw through TossDices, which takes pooled dice, one per drop
 * point used, and hands each a callback. A die polls its own speed in Update and reports once to
 * OnDiceSettled, which fills in the results and, when the last die is still, either schedules
 * Complete or throws again on a tie. Complete clears the dice away before passing the results on.
 */
#include "table/Dice.h"

#include <algorithm>
#include <string>

#include "platform/engine/Collision.h"
#include "platform/engine/Engine.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "shell/SceneResources.h"

namespace dd {

// ---- Dice -------------------------------------------------------------------------

void Dice::View::Init(int type) const {
  if (!meshFilter || meshes.empty()) return;
  // A look the die does not have shows the first, as an unknown skin does on a checker.
  if (type < 0 || type >= static_cast<int>(meshes.size())) type = 0;
  meshFilter->SetMesh(meshes[static_cast<size_t>(type)]);
}

Dice* Dice::Instantiate(Engine& engine, const Template& prefab, Vector3 position, Quaternion rotation) {
  GameObject* object = SceneResources::Pop(engine, prefab, position, rotation);
  if (!object) return nullptr;
  Dice* dice = object->GetComponent<Dice>();
  // A template without a die goes straight back, so that refusing it leaks nothing.
  if (!dice) {
    object->SetActive(false);
    SceneResources::Push(engine, *object);
    return nullptr;
  }
  object->SetActive(true);
  return dice;
}

void Dice::Remove() {
  inAction_ = false;
  // Dropping the callback keeps a die in the pool from holding on to the throw it has left.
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
    // For directions of equal length the dot product with up is largest for the face turned most
    // upwards: 0.2, 0.9 and -0.9 give index 1.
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
  // Compared as a square, so the die counts as still once its speed falls below 1e-5.
  if (body->velocity().sqrMagnitude() >= 1e-10f) return;
  inAction_ = false;
  // Moved out first: the callback may start a new throw that sets a new one.
  auto callback = std::move(callback_);
  callback_ = nullptr;
  if (callback) callback(GetValue());
}

void Dice::OnCollisionEnter(const Collision&) {
  float speed = body ? body->velocity().magnitude() : 0.0f;
  // With the default curve a speed of 1.5 gives a volume of 0.5; a die without a body is treated
  // as having speed 0.
  soundEffect.Play(engine().random(), velocityToVolume.Evaluate(speed));
}

// ---- DiceController ---------------------------------------------------------------

DiceController::DiceController() { RegisterMethod("Complete", [this] { Complete(); }); }

bool DiceController::Init(int count, std::function<void(const std::vector<int>&)> callback) {
  // A result still waiting out the delay belongs to the throw before this one.
  CancelInvoke("Complete");
  callback_ = std::move(callback);
  // The length of this list also remembers the dice count for a rethrow after a tie. A negative
  // count is raised to 0 first, since the cast to size_t would make it huge.
  results_.assign(static_cast<size_t>(std::max(0, count)), 0);
  return TossDices(count);
}

void DiceController::RemoveDices() {
  for (Dice* dice : dices_)
    if (dice) dice->Remove();
  dices_.clear();
}

bool DiceController::TossDices(int count) {
  CancelInvoke("Complete");
  // After a tie this also removes the die whose callback is still running, so that callback must
  // already be out of the die's own field.
  RemoveDices();
  activeDices_ = 0;
  if (!dicePrefab || count < 1 || count > static_cast<int>(points.size())) {
    engine().log().Error(
        "DiceController: cannot throw " + std::to_string(count) + " dice with " +
        (dicePrefab ? std::to_string(points.size()) + " drop points" : std::string("no die template")));
    return false;
  }
  ++throws_;
  soundEffect.Play(engine().random());
  Random& random = engine().random();
  for (int j = 0; j < count; ++j) {
    Vector3 at = transform().TransformPoint(points[static_cast<size_t>(j)]);
    Dice* dice = Dice::Instantiate(engine(), *dicePrefab, at, random.rotationUniform());
    if (!dice) {
      engine().log().Error("DiceController: the die template carries no Dice");
      RemoveDices();
      return false;
    }
    dices_.push_back(dice);
    ++activeDices_;
    Vector3 spin = random.insideUnitSphere() * torque;
    dice->Init(Look(j), spin, [this, dice](int value) { OnDiceSettled(dice, value); });
  }
  return true;
}

// With looks = {2}, die 0 shows mesh 2 and die 1, past the end of the list, shows mesh 1.
int DiceController::Look(int die) const {
  return die < static_cast<int>(looks.size()) ? looks[static_cast<size_t>(die)] : die;
}

void DiceController::OnDiceSettled(Dice* dice, int value) {
  // A result goes into the slot of its die, so the list follows the order of the drop points, not
  // the order in which dice settle.
  for (size_t i = 0; i < dices_.size() && i < results_.size(); ++i)
    if (dices_[i] == dice) results_[i] = value;
  if (--activeDices_ > 0) return;
  // Two dice showing 4 and 4 are thrown again at once; 4 and 2 stay on view for the delay before
  // being reported.
  if (IsDiffirent(results_)) {
    Invoke("Complete", delay);
  } else if (!TossDices(static_cast<int>(results_.size()))) {
    // Nothing can be thrown again: report the tie rather than keep the match waiting.
    Complete();
  }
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
