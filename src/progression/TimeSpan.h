/*
 * Holds a duration as one signed tick count and derives the other units from it on demand, so
 * there are no separate parts to keep in step. The factories multiply a unit into ticks, and sums
 * and differences work on ticks directly. The component getters give clock-style parts, while the
 * total getters give the whole span as a fraction.
 */
#pragma once
#include <cstdint>

namespace dd {

// A signed length of time in 100 ns ticks, the unit of stored timestamps. The
// components (days, hours 0-23, minutes 0-59, seconds 0-59) truncate toward zero and
// carry the span's sign.
class TimeSpan {
 public:
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
  static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
  static constexpr TimeSpan FromSeconds(int64_t s) { return TimeSpan(s * kTicksPerSecond); }
  static constexpr TimeSpan FromMinutes(int64_t m) { return TimeSpan(m * kTicksPerMinute); }
  static constexpr TimeSpan FromHours(int64_t h) { return TimeSpan(h * kTicksPerHour); }

  constexpr int64_t ticks() const { return ticks_; }
  constexpr int days() const { return static_cast<int>(ticks_ / kTicksPerDay); }
  // Divides to whole hours first, then wraps at a day: 30 hours give days() 1 and hours() 6, while
  // totalHours() is 30.0. Minus 90 minutes give hours() -1 and minutes() -30.
  constexpr int hours() const { return static_cast<int>(ticks_ / kTicksPerHour % 24); }
  constexpr int minutes() const { return static_cast<int>(ticks_ / kTicksPerMinute % 60); }
  constexpr int seconds() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
  constexpr double totalHours() const { return static_cast<double>(ticks_) / kTicksPerHour; }
  constexpr double totalMinutes() const { return static_cast<double>(ticks_) / kTicksPerMinute; }
  constexpr double totalSeconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }

  constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
  constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
  constexpr auto operator<=>(const TimeSpan&) const = default;

 private:
  int64_t ticks_ = 0;
};

}  // namespace dd
