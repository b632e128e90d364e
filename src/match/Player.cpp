#include "match/Player.h"

#include "match/MatchController.h"

namespace dd {

namespace {

// Calls a copy of the slot: a handler may replace its own slot (a controller taking the
// side over from inside a callback) without destroying the function that is running.
template <class Slot, class... Args>
void Call(const Slot& slot, Args&&... args) {
  if (!slot) return;
  Slot running = slot;
  running(std::forward<Args>(args)...);
}

}  // namespace

void Player::Init(MatchController& controller) {
  controller_.Reset(&controller);
  Call(onMatchInit, controller);
}

void Player::StartRound(int firstPlayer) { Call(onRoundStart, firstPlayer); }

void Player::StartTurn(ShotCallback shot, float timeLimit) { Call(onTurnStart, std::move(shot), timeLimit); }

void Player::FinishTurn() { Call(onTurnFinish); }
void Player::RoundFinish() { Call(onRoundFinish); }
void Player::MatchFinish() { Call(onMatchFinish); }
void Player::MatchAborted() { Call(onMatchAborted); }

void Player::ClearCallbacks() {
  onMatchInit = nullptr;
  onRoundStart = nullptr;
  onTurnStart = nullptr;
  onTurnFinish = nullptr;
  onRoundFinish = nullptr;
  onMatchFinish = nullptr;
  onMatchAborted = nullptr;
}

std::vector<Ref<Checker>> Player::checkers() const {
  auto* c = controller();
  return c ? c->GetCheckers(id) : std::vector<Ref<Checker>>{};
}

std::vector<Ref<Checker>> Player::targets() const {
  auto* c = controller();
  return c ? c->GetOpponentCheckers(id) : std::vector<Ref<Checker>>{};
}

Ref<Playground> Player::playground() const {
  auto* c = controller();
  return c ? c->playground() : Ref<Playground>{};
}

}  // namespace dd
