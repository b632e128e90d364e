#pragma once
#include <cstdint>
#include <memory>

namespace dd {

// The local clock: UTC now and the device's time-zone offset. Tests inject a fixed one.
// Ticks are 100 ns units since 0001-01-01T00:00:00 UTC, the unit stored timestamps use.
class Clock {
 public:
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  // Ticks from 0001-01-01 to the Unix epoch.
  static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

  virtual ~Clock() = default;
  virtual int64_t UtcNowTicks() const = 0;
  // Offset of local time from UTC at the given UTC instant, in seconds.
  virtual int64_t LocalOffsetSeconds(int64_t utcTicks) const = 0;

  static std::shared_ptr<Clock> System();
};

// A clock that stands still at a chosen instant and zone, for tests.
class FixedClock : public Clock {
 public:
  FixedClock(int64_t utcTicks, int64_t offsetSeconds) : utc_(utcTicks), offset_(offsetSeconds) {}
  int64_t UtcNowTicks() const override { return utc_; }
  int64_t LocalOffsetSeconds(int64_t) const override { return offset_; }
  void Set(int64_t utcTicks) { utc_ = utcTicks; }
  void Advance(int64_t ticks) { utc_ += ticks; }
  void SetOffset(int64_t seconds) { offset_ = seconds; }

 private:
  int64_t utc_;
  int64_t offset_;
};

}  // namespace dd
