#include "match/MatchController.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace dd {

const char* MatchController::StateName(State state) {
  switch (state) {
    case State::Completed:
      return "completed";
    case State::Restarted:
      return "restarted";
    case State::Aborted:
      break;
  }
  return "aborted";
}

MatchObserver* MatchController::observer() const {
  if (observerTracked_) {
    auto life = observerLife_.lock();
    if (!life || !life->alive) return nullptr;
  }
  return observer_;
}

void MatchController::Init(Ref<Playground> playground, Callback callback, MatchObserver* observer) {
  CloseTurn();
  playground_ = playground;
  callback_ = std::move(callback);
  observer_ = observer;
  // An observer that is an engine object (a mode component) may be destroyed while
  // the driver lives on; its handle then reads as none instead of dangling.
  auto* object = dynamic_cast<const Object*>(observer);
  observerTracked_ = object != nullptr;
  observerLife_ = object ? object->lifeState() : std::weak_ptr<LifeState>{};
  finished_ = false;
}

void MatchController::FinishMatch(State state) {
  CloseTurn();
  if (finished_) {
    engine().log().Warning("Match end reported again; the mode already has the result");
    return;
  }
  finished_ = true;
  // The mode may start the next match from inside its callback, replacing both the
  // callback and the match record: hold on to the ones being reported.
  Callback callback = std::move(callback_);
  callback_ = nullptr;
  std::shared_ptr<Match> match = match_ ? match_ : std::make_shared<Match>();
  if (callback) callback(state, *match);
}

MatchController::Checkers MatchController::GetCheckers(int) const { return {}; }
MatchController::Checkers MatchController::GetOpponentCheckers(int) const { return {}; }

Match& MatchController::NewMatch() {
  match_ = std::make_shared<Match>();
  return *match_;
}

Player::ShotCallback MatchController::OpenTurn(int side) {
  int serial = ++turnSerial_;
  turnSide_ = side;
  Ref<MatchController> self(this);
  return [self, serial, side](int checkerId, Vector3 shot) {
    // A driver that is gone has no turn to take the shot and no log to say so.
    MatchController* driver = self.get();
    return driver && driver->TakeShot(serial, side, checkerId, shot);
  };
}

void MatchController::CloseTurn() { turnSide_ = -1; }

bool MatchController::IsCheckerInPlay(int, int) const { return false; }

bool MatchController::TakeShot(int serial, int side, int checkerId, Vector3 shot) {
  if (serial != turnSerial_ || !turnOpen()) {
    IgnoreShot(side, finished_ ? "the match is over" : "its turn is over");
    return false;
  }
  if (!std::isfinite(shot.x) || !std::isfinite(shot.y) || !std::isfinite(shot.z)) {
    IgnoreShot(side, "the shot vector is not finite");
    return false;
  }
  if (!IsCheckerInPlay(side, checkerId)) {
    IgnoreShot(side, "checker " + std::to_string(checkerId) + " is not in play");
    return false;
  }
  // A strength above full would fling a disc off at any speed the force curve allows.
  // Measured in double so that huge finite components do not overflow to a zero shot.
  double length = std::sqrt(double(shot.x) * shot.x + double(shot.y) * shot.y + double(shot.z) * shot.z);
  if (length > 1.0) shot = shot * static_cast<float>(1.0 / length);
  CloseTurn();
  OnShot(side, checkerId, shot);
  onShotTaken.Invoke(side, checkerId, shot);
  return true;
}

void MatchController::IgnoreShot(int side, const std::string& why) const {
  engine().log().Warning("Shot of side " + std::to_string(side) + " ignored: " + why);
}

void MatchController::StartTurn(Player& player) {
  if (auto* o = observer()) o->StartTurn(player);
}

void MatchController::FinishTurn(Checker& checker) {
  if (auto* o = observer()) o->FinishTurn(checker);
}

void MatchController::RoundComplete(const Match::Round& round) {
  if (auto* o = observer()) o->RoundComplete(round);
}

void MatchController::MatchComplete(const Match& match) {
  if (auto* o = observer()) o->MatchComplete(match);
}

void MatchController::MatchAbort(const Match& match) {
  if (auto* o = observer()) o->MatchAbort(match);
}

}  // namespace dd
