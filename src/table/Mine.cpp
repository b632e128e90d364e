#include "table/Mine.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "table/Checker.h"
#include "table/Effect.h"

namespace dd {

void Mine::View::SetVisible(bool value) {
  if (MeshRenderer* r = renderer.get()) r->SetEnabled(value);
  if (Collider* c = collider.get()) c->SetEnabled(value);
}

std::string Mine::Check(const Settings& s) {
  if (!std::isfinite(s.power) || s.power < 0.0f) return "power must be 0 or more";
  if (!std::isfinite(s.range) || s.range <= 0.0f) return "range must be greater than 0";
  return {};
}

bool Mine::Configure(const Settings& settings, std::string* error) {
  std::string problem = Check(settings);
  if (!problem.empty()) {
    if (error) *error = problem;
    return false;
  }
  power = settings.power;
  range = settings.range;
  return true;
}

void Mine::Init() {
  view.SetVisible(true);
  deactivated_ = false;
  armed_ = true;
}

void Mine::OnCollisionEnter(const Collision&) {
  // Two contacts can begin in the same step; only the first one sets the mine off.
  if (!armed_ || deactivated_) return;
  Explode();
}

void Mine::Blast(Checker& checker) {
  // A checker straight above or below the mine has no direction: it gets no push
  // (normalized gives zero), and still leaves play.
  checker.Explode((checker.position() - position()).normalized() * power);
}

void Mine::Explode() {
  armed_ = false;
  view.SetVisible(false);
  targets_.clear();
  if (auto* world = engine().services().Get<PhysicsWorld>()) {
    int count = world->OverlapSphere(position(), range, colliders_.data(), static_cast<int>(colliders_.size()));
    for (int i = 0; i < count; ++i) {
      Collider* c = colliders_[static_cast<size_t>(i)];
      if (!c || !c->gameObject().CompareTag(Checker::TAG)) continue;
      Checker* k = c->gameObject().GetComponentInParent<Checker>();
      // A checker already out of play (or met through a second collider) is not hit
      // again: its removal was reported once already.
      if (!k || !k->inGame() || std::find(targets_.begin(), targets_.end(), k) != targets_.end()) continue;
      Blast(*k);
      targets_.push_back(k);
    }
  }
  if (!onExploded_.empty()) {
    // Handlers get their own copy: one of them may re-arm or replay this mine.
    std::vector<Checker*> hit = targets_;
    onExploded_.Invoke(*this, hit);
  }
  SpawnEffect();
}

void Mine::Explode(const std::vector<Checker*>& checkers) {
  armed_ = false;
  view.SetVisible(false);
  for (Checker* k : checkers)
    if (k) Blast(*k);
  SpawnEffect();
}

void Mine::SpawnEffect() {
  if (explosionEffect) Effect::Instantiate(engine(), *explosionEffect, position(), Quaternion::identity());
}

}  // namespace dd
