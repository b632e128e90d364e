#include "table/SimpleDiceController.h"

#include "platform/engine/Engine.h"

namespace dd {

SimpleDiceController::SimpleDiceController() { RegisterMethod("Complete", [this] { Complete(); }); }

void SimpleDiceController::RemoveDice() {
  CancelInvoke("Complete");
  if (SimpleDice* d = dice_.get()) d->Remove();
  dice_ = nullptr;
}

void SimpleDiceController::Init(std::function<void(int)> callback) {
  RemoveDice();
  callback_ = std::move(callback);
  if (!prefab) {
    engine().log().Error("SimpleDiceController: no die template");
    return;
  }
  soundEffect.Play(engine().random());
  Random& random = engine().random();
  SimpleDice* d = SimpleDice::Instantiate(engine(), *prefab, point, random.rotationUniform());
  if (!d) {
    engine().log().Error("SimpleDiceController: the die template carries no SimpleDice");
    return;
  }
  dice_ = d;
  Vector3 spin = random.insideUnitSphere() * torque;
  // The die lives in the scene pool and may outlive this controller.
  Ref<SimpleDiceController> self(this);
  d->Init(spin, [self](int) {
    if (SimpleDiceController* c = self.get()) c->Invoke("Complete", c->delay);
  });
}

void SimpleDiceController::Complete() {
  SimpleDice* d = dice_.get();
  if (!d) return;
  const int value = d->GetValue();
  // The die goes back to the pool before the callback, which may start the next roll.
  RemoveDice();
  auto callback = std::move(callback_);
  callback_ = nullptr;
  if (callback) callback(value);
}

void SimpleDiceController::Emulate() { soundEffect.Play(engine().random()); }

}  // namespace dd
