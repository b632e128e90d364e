/*
 * Keeps a list of touching checkers from collision begin and end events, and measures on demand
 * how far the obstacle would reach into them. GetOverlapRatio and checkers() both read that list,
 * skipping entries whose checker is gone.
 */
#include "table/DynamicObstacle.h"

#include <algorithm>

#include "platform/engine/Collision.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "table/Checker.h"

namespace dd {

namespace {

// The tag is tested on the object that was hit, while the Checker may sit on one of its parents.
Checker* CheckerOf(const Collision& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag(Checker::TAG)) return nullptr;
  return collision.gameObject->GetComponentInParent<Checker>();
}

}  // namespace

void DynamicObstacle::SetPosition(Vector3 point) { transform().SetLocalPosition(point); }

Vector3 DynamicObstacle::localPosition() const { return transform().localPosition(); }

float DynamicObstacle::GetOverlapRatio(Vector3 velocity) const {
  const Collider* shape = obstacleCollider.get();
  if (!shape) return 0.0f;
  float result = 0.0f;
  for (const auto& ref : checkers_) {
    const Checker* k = ref.get();
    // A checker without a radius cannot be reached into.
    if (!k || !(k->bound > 0.0f)) continue;
    Vector3 kp = k->position();
    // The velocity is added as a plain displacement, with no time step. For a bound of 0.5, a
    // shifted point 0.3 from the centre gives 1 - 0.3 / 0.5 = 0.4.
    Vector3 c = shape->ClosestPoint(kp) + velocity;
    result = std::max(result, Mathf::Clamp01(1.0f - (c - kp).magnitude() / k->bound));
  }
  return result;
}

std::vector<Checker*> DynamicObstacle::checkers() const {
  std::vector<Checker*> out;
  for (const auto& ref : checkers_)
    if (Checker* k = ref.get()) out.push_back(k);
  return out;
}

void DynamicObstacle::OnCollisionEnter(const Collision& collision) {
  if (Checker* k = CheckerOf(collision)) checkers_.emplace_back(k);
}

void DynamicObstacle::OnCollisionExit(const Collision& collision) {
  Checker* k = CheckerOf(collision);
  if (!k) return;
  auto it = std::find_if(checkers_.begin(), checkers_.end(), [k](const Ref<Checker>& r) { return r.get() == k; });
  // Erases a single entry, so a checker that began two contacts stays listed until the second one
  // ends.
  if (it != checkers_.end()) checkers_.erase(it);
  // Checkers destroyed while touching never send an end.
  std::erase_if(checkers_, [](const Ref<Checker>& r) { return !r; });
}

}  // namespace dd
