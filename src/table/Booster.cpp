#include "table/Booster.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Quaternion.h"
#include "table/BoosterController.h"
#include "table/Checker.h"
#include "table/Effect.h"

namespace dd {

void Booster::Init(BoosterController& controller) { controller_ = &controller; }

void Booster::Apply(Checker& checker) {
  Random& random = engine().random();
  // Angle first, force second: both devices of a match draw in this order.
  const float degrees = angle.random(random);
  const Vector3 direction = Quaternion::AngleAxis(degrees, Vector3::up()) * Vector3::forward();
  // The shot's own force may still be pending: Sleep drops it with the motion.
  checker.Sleep();
  const float strength = force.random(random);
  checker.Hit(direction * strength);
  ShowEffect(checker);
}

void Booster::ShowEffect(Checker& checker) {
  if (!effect) return;
  Effect::Instantiate(engine(), *effect, checker.transform());
}

}  // namespace dd
