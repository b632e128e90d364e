/*
 * Times the one booster use of a turn against the struck checker. SetActive opens a turn and
 * resets its state, Check records the strike, and LateUpdate watches the checker until it has
 * moved and then stopped. A press before the strike waits in activeBooster_ until Check spends it,
 * while a later one acts on target_ directly. In a networked match Press sends the command and
 * shows the effect, and the peer's OnCommandReceived applies the kick. Init must come before the
 * first SetActive, because it resets the turn and wires the click handler.
 */
#include "table/BoosterController.h"

#include <string>

#include "platform/engine/Engine.h"
#include "table/Booster.h"
#include "table/Checker.h"

namespace dd {

BoosterController::~BoosterController() = default;

void BoosterController::Start(bool isAvailable, Callback cb) {
  available = isAvailable;
  callback = std::move(cb);
  activeBooster_ = nullptr;
  target_ = nullptr;
  struck_ = false;
  turn_ = Turn::None;
  active_ = false;
  used_ = false;
  decided_ = false;
  offline_ = false;
  for (auto& b : boosters)
    if (Booster* booster = b.get()) booster->Init(*this);
}

void BoosterController::Init(bool isAvailable, Callback cb) {
  // Also empties networking_, so a controller reused after a networked match reports networked()
  // as false here.
  Unsubscribe();
  Start(isAvailable, std::move(cb));
  Ref<BoosterController> self(this);
  if (gameScreen.setClickHandler)
    gameScreen.setClickHandler([self] {
      if (auto* s = self.get()) s->Apply(0);
    });
}

void BoosterController::Init(bool isAvailable, Network net, Callback cb) {
  Unsubscribe();
  Start(isAvailable, std::move(cb));
  // Has to follow Unsubscribe, which needs the old connection to release its tokens and then
  // clears networking_.
  networking_ = std::move(net);
  Ref<BoosterController> self(this);
  if (networking_.onCommandReceived)
    commandToken_ = networking_.onCommandReceived->Subscribe([self](int32_t command, int32_t value, uint32_t sender) {
      if (auto* s = self.get()) s->OnCommandReceived(command, value, sender);
    });
  if (networking_.onDisconnected)
    disconnectToken_ = networking_.onDisconnected->Subscribe([self] {
      if (auto* s = self.get()) s->OnDisconnected();
    });
  if (networking_.onQuitted)
    quitToken_ = networking_.onQuitted->Subscribe([self] {
      if (auto* s = self.get()) s->OnQuitted();
    });
  if (gameScreen.setClickHandler)
    gameScreen.setClickHandler([self] {
      if (auto* s = self.get()) s->Press();
    });
}

void BoosterController::SetActive(bool value) {
  // offline_ outranks the caller: once set, every later turn opens as None with the button hidden,
  // until the next Init clears it.
  active_ = value && !offline_;
  turn_ = offline_ ? Turn::None : (value ? Turn::Opponent : Turn::Own);
  used_ = false;
  decided_ = false;
  struck_ = false;
  target_ = nullptr;
  activeBooster_ = nullptr;
  if (active_ && available)
    ShowButton();
  else
    HideButton();
}

void BoosterController::Check(Checker& checker) {
  // A local match needs only strikes of the opponent's turn. A networked one also records this
  // side's own strike, because the peer's announcement may arrive while that checker is still
  // moving.
  if (!networked() && !active_) return;
  target_ = &checker;
  struck_ = true;
  targetSeenMoving_ = false;
  targetStopped_ = false;
  Booster* armed = activeBooster_.get();
  // Cleared before the kick, so an armed booster is spent by one strike.
  activeBooster_ = nullptr;
  if (!armed) return;
  // In a networked match the pressing device only shows the kick; the striker's
  // device, which heard the announcement before its strike, does the physics.
  if (networked() && active_)
    armed->ShowEffect(checker);
  else
    armed->Apply(checker);
}

bool BoosterController::Apply(int kind) {
  Booster* booster = Kind(kind);
  if (!booster) {
    engine().log().Warning("BoosterController: no booster of kind " + std::to_string(kind));
    return false;
  }
  if (!active_ || !available || used_) return false;
  // Before the strike struck_ is false and the press may arm a booster. After it, a checker at
  // rest or out of play refuses the press, and the stock callback is not reached.
  if (struck_ && !TargetInMotion()) return false;
  if (Checker* t = target_.get())
    booster->Apply(*t);
  else
    activeBooster_ = booster;
  used_ = true;
  if (gameScreen.enableButton) gameScreen.enableButton(false);
  if (callback) callback(kind);
  return true;
}

bool BoosterController::Press() {
  if (!networked()) return Apply(0);
  Booster* booster = Kind(0);
  if (!booster || !active_ || !available || used_) return false;
  if (struck_ && !TargetInMotion()) return false;
  if (networking_.sendToOthers) networking_.sendToOthers(BOOSTER, 0);
  if (Checker* t = target_.get())
    booster->ShowEffect(*t);
  else
    activeBooster_ = booster;
  used_ = true;
  if (gameScreen.enableButton) gameScreen.enableButton(false);
  if (callback) callback(0);
  return true;
}

void BoosterController::CloseTurn() { decided_ = true; }

void BoosterController::Release() {
  if (active_) {
    HideButton();
    target_ = nullptr;
    active_ = false;
  }
  turn_ = Turn::None;
  activeBooster_ = nullptr;
}

void BoosterController::OnCommandReceived(int32_t command, int32_t value, uint32_t sender) {
  if (command != BOOSTER) return;
  const Log& log = engine().log();
  const std::string what =
      "BoosterController: dropped a booster of kind " + std::to_string(value) + " from actor " + std::to_string(sender);
  if (networking_.fromOpponent && !networking_.fromOpponent(sender)) return log.Warning(what + ": not the opponent");
  Booster* booster = Kind(value);
  if (!booster) return log.Warning(what + ": no such kind");
  if (turn_ != Turn::Own) return log.Warning(what + ": not during this side's turn");
  if (decided_) return log.Warning(what + ": the turn is decided");
  if (used_) return log.Warning(what + ": one was used this turn");
  // Set before the motion test below, so an announcement that comes too late for a kick still
  // takes the turn's single use.
  used_ = true;
  if (!struck_) {
    activeBooster_ = booster;  // the kick follows this device's strike through Check
    return;
  }
  if (Checker* t = target_.get(); t && TargetInMotion())
    booster->Apply(*t);
  else
    log.Info("BoosterController: the struck checker has stopped; no kick");
}

void BoosterController::OnDisconnected() { GoOffline("the connection dropped"); }

void BoosterController::OnQuitted() { GoOffline("the match was quit"); }

void BoosterController::GoOffline(const char* why) {
  // From here networked() is false and Press would take the local path. Clearing active_ and
  // setting offline_ is what keeps that path shut.
  Unsubscribe();
  engine().log().Info(std::string("BoosterController: off for the rest of the match: ") + why);
  HideButton();
  if (gameScreen.enableButton) gameScreen.enableButton(false);
  active_ = false;
  offline_ = true;
  turn_ = Turn::None;
  target_ = nullptr;
  activeBooster_ = nullptr;
}

// A count of 1 becomes 0 and returns true; a count of 0 or -2 ends at 0 and returns false.
bool BoosterController::TakeFromStock(int32_t& count) {
  if (count <= 0) {
    count = 0;
    return false;
  }
  --count;
  return true;
}

void BoosterController::LateUpdate() {
  Checker* t = target_.get();
  if (!t) return;
  // A strike's force may still be pending when Check runs, so a checker at rest counts as stopped
  // only after it has been seen moving.
  if (t->isMoving())
    targetSeenMoving_ = true;
  else if (targetSeenMoving_)
    targetStopped_ = true;
  // Motion is tracked on both sides' turns because OnCommandReceived relies on it; only the button
  // handling below is limited to the opponent's turn.
  if (!active_) return;
  if (!t->inGame()) {
    HideButton();
    // struck_ stays true, so a later press this turn is refused instead of arming a booster for a
    // strike that has already happened.
    target_ = nullptr;
  } else if (targetStopped_) {
    // Nothing left to kick this turn: the button would only waste a booster.
    HideButton();
  }
}

void BoosterController::OnDestroy() { Unsubscribe(); }

Booster* BoosterController::Kind(int kind) const {
  if (kind < 0 || kind >= static_cast<int>(boosters.size())) return nullptr;
  return boosters[static_cast<size_t>(kind)].get();
}

bool BoosterController::TargetInMotion() const {
  const Checker* t = target_.get();
  return t && t->inGame() && !targetStopped_;
}

void BoosterController::ShowButton() {
  buttonShown_ = true;
  if (gameScreen.showButton) gameScreen.showButton(true);
  if (gameScreen.enableButton) gameScreen.enableButton(true);
}

void BoosterController::HideButton() {
  buttonShown_ = false;
  if (gameScreen.hideButton) gameScreen.hideButton();
}

void BoosterController::Unsubscribe() {
  if (networking_.owner.get()) {
    if (networking_.onCommandReceived && commandToken_) networking_.onCommandReceived->Unsubscribe(commandToken_);
    if (networking_.onDisconnected && disconnectToken_) networking_.onDisconnected->Unsubscribe(disconnectToken_);
    if (networking_.onQuitted && quitToken_) networking_.onQuitted->Unsubscribe(quitToken_);
  }
  // Zero stands for no subscription, which makes a second call harmless, as when OnDestroy follows
  // GoOffline.
  commandToken_ = disconnectToken_ = quitToken_ = 0;
  networking_ = Network{};
}

}  // namespace dd
