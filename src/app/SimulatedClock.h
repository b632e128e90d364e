#pragma once
#include "platform/engine/Clock.h"

namespace dd {

// `--clock`: the game's clock starts at a given instant and then moves only with the
// frames' simulated time, so cooldowns and dates repeat exactly from run to run.
class SimulatedClock : public Clock {
 public:
  SimulatedClock(int64_t startUtcTicks, int64_t offsetSeconds) : utc_(startUtcTicks), offset_(offsetSeconds) {}
  int64_t UtcNowTicks() const override { return utc_; }
  int64_t LocalOffsetSeconds(int64_t) const override { return offset_; }
  void Advance(float seconds) { utc_ += static_cast<int64_t>(double(seconds) * kTicksPerSecond); }

 private:
  int64_t utc_;
  int64_t offset_;
};

}  // namespace dd
