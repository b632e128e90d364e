/*
 * Plays a side by shooting at the nearest target after a pause. The turn-start slot stores the
 * driver's callback and schedules Shoot, which picks the shot from the positions at that moment. A
 * turn, round or match that ends first cancels both, so no shot is left pending.
 */
#include "match/NaiveController.h"

#include <limits>

#include "platform/engine/Engine.h"
#include "table/Checker.h"

namespace dd {

NaiveController::NaiveController() {
  title = "Naive";
  RegisterMethod("Shoot", [this] { Shoot(); });
}

void NaiveController::Init(std::shared_ptr<Player> side) {
  PlayerController::Init(std::move(side));
  if (!player) return;
  // The side may outlive this controller: each slot checks that it is still there.
  Ref<NaiveController> self(this);
  player->onTurnStart = [self](Player::ShotCallback shoot, float) {
    if (NaiveController* n = self.get()) {
      n->callback_ = std::move(shoot);
      n->Invoke("Shoot", n->thinkDelay);
    }
  };
  for (auto* slot : {&player->onTurnFinish, &player->onRoundFinish, &player->onMatchFinish, &player->onMatchAborted})
    *slot = [self] {
      if (NaiveController* n = self.get()) n->Cancel();
    };
}

void NaiveController::Cancel() {
  CancelInvoke("Shoot");
  callback_ = nullptr;
}

bool NaiveController::ChooseShot(int& checkerId, Vector3& shot) const {
  if (!player) return false;
  float best = std::numeric_limits<float>::infinity();
  const Checker* from = nullptr;
  Vector3 delta;
  for (const Ref<Checker>& own : player->checkers()) {
    if (!own || !own->inGame()) continue;
    for (const Ref<Checker>& target : player->targets()) {
      if (!target || !target->inGame()) continue;
      Vector3 d = target->position() - own->position();
      // Height is dropped, so distance and direction are both measured on the table plane.
      d.y = 0.0f;
      // The strict comparison keeps the first pair found when distances tie.
      if (const float length = d.magnitude(); length < best) {
        best = length;
        from = own.get();
        delta = d;
      }
    }
  }
  if (!from || !(best > 1e-5f)) return false;
  checkerId = from->id;
  // Dividing by the length gives full strength: an offset of (3, 0, 4) has length 5 and becomes
  // (0.6, 0, 0.8).
  shot = delta / best;
  return true;
}

void NaiveController::Shoot() {
  Player::ShotCallback shoot = std::move(callback_);
  // Emptied before the call, so a callback stored while the shot runs isn't wiped.
  callback_ = nullptr;
  int id = 0;
  Vector3 shot;
  // With nothing to aim at the turn runs out on the driver's timer.
  if (shoot && ChooseShot(id, shot)) shoot(id, shot);
}

}  // namespace dd
