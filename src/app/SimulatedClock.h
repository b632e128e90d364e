#pragma once
#include <cmath>

#include "platform/engine/Clock.h"

namespace dd {

// `--clock`: the game's clock starts at a given instant and then moves only with the
// frames' simulated time, so cooldowns and dates repeat exactly from run to run. The
// time is summed in seconds and turned into ticks at each reading, so an hour of short
// frames does not drift by their rounding.
class SimulatedClock : public Clock {
 public:
  SimulatedClock(int64_t startUtcTicks, int64_t offsetSeconds) : start_(startUtcTicks), offset_(offsetSeconds) {}
  int64_t UtcNowTicks() const override { return start_ + std::llround(elapsed_ * kTicksPerSecond); }
  int64_t LocalOffsetSeconds(int64_t) const override { return offset_; }
  void Advance(float seconds) { elapsed_ += seconds; }

 private:
  int64_t start_;
  int64_t offset_;
  double elapsed_ = 0.0;
};

}  // namespace dd
