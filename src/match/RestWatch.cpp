/*
 * Accumulates game time after a shot and settles it only at sample points.
 */
#include "match/RestWatch.h"

namespace dd {

void RestWatch::Begin() {
  inAction_ = true;
  sinceSample_ = 0.0f;
  elapsed_ = 0.0f;
}

RestWatch::Result RestWatch::Step(float dt, const std::function<bool()>& moving) {
  if (!inAction_ || !(dt > 0.0f)) return Result::Waiting;
  sinceSample_ += dt;
  elapsed_ += dt;
  if (sinceSample_ < updateDelay) return Result::Waiting;
  if (!moving()) {
    inAction_ = false;
    return Result::Rested;
  }
  // The cap is checked only at samples: with a 1 s delay, a 2.5 s cap takes effect at about 3 s.
  if (shotCap > 0.0f && elapsed_ >= shotCap) {
    inAction_ = false;
    return Result::Capped;
  }
  sinceSample_ = 0.0f;
  return Result::Waiting;
}

}  // namespace dd
