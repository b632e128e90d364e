/*
 * Tallies opponent checkers lost during a side's shot by listening to the driver's events.
 * Counting runs from StartMove until a turn completes or the side loses a checker of its own, and
 * praise is given only in between.
 */
#include "match/PlayerFeedbackController.h"

#include "match/MatchController.h"
#include "match/Player.h"
#include "table/Checker.h"

namespace dd {

void PlayerFeedbackController::Init(const Player& player, MatchController& matchController) {
  // Dropping the old subscriptions first keeps a repeated Init from counting one removal twice.
  Release();
  side_ = player.id;
  driver_ = &matchController;
  Ref<PlayerFeedbackController> self(this);
  removedToken_ = matchController.onCheckerRemoved.Subscribe([self](Checker& checker) {
    if (PlayerFeedbackController* f = self.get()) f->OnCheckerRemoved(checker);
  });
  turnToken_ = matchController.onTurnCompleted.Subscribe([self] {
    if (PlayerFeedbackController* f = self.get()) f->active_ = false;
  });
  count_ = 0;
  active_ = false;
}

void PlayerFeedbackController::StartMove() {
  count_ = 0;
  active_ = true;
}

void PlayerFeedbackController::OnCheckerRemoved(const Checker& checker) {
  if (!active_) return;
  if (checker.type() == side_) {
    // A shot that costs one's own checker earns nothing, whatever else it knocked out.
    active_ = false;
    count_ = 0;
    return;
  }
  ++count_;
}

const PlayerFeedbackController::Feedback* PlayerFeedbackController::GetFeedback() const {
  if (!active_) return nullptr;
  // List order matters: with thresholds 3 then 1, a count of 4 earns the first, but with 1 listed
  // first the 3 would never be reached.
  for (const Feedback& f : feedbacks)
    if (f.count <= count_) return &f;
  return nullptr;
}

void PlayerFeedbackController::Release() {
  if (MatchController* driver = driver_.get()) {
    driver->onCheckerRemoved.Unsubscribe(removedToken_);
    driver->onTurnCompleted.Unsubscribe(turnToken_);
  }
  driver_.Reset();
  active_ = false;
  count_ = 0;
}

}  // namespace dd
