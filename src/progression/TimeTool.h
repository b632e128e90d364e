#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Clock.h"
#include "progression/TextLookup.h"
#include "progression/TimeSpan.h"

namespace dd {

// Stored timestamps and the time-left texts of the hours-long cooldowns.
//
// A stored timestamp is the decimal text of a signed 64-bit number: the low 62 bits
// are 100 ns ticks since 0001-01-01 UTC and the top two bits are binary 10, marking
// the instant as taken from the local clock. It is read back into the device's
// current time zone, so spans are differences of local wall times.
class TimeTool {
 public:
  static constexpr int64_t kTicksMask = (int64_t{1} << 62) - 1;
  // The last tick of year 9999; anything later is not a date.
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;

  // The stored text of the clock's current instant.
  static std::string Now(const Clock& clock);
  // The stored text of a UTC instant (ticks since 0001-01-01).
  static std::string Encode(int64_t utcTicks);
  // The number in a stored text: optional minus, decimal digits, nothing else.
  static std::optional<int64_t> Parse(std::string_view text);
  // The local wall time (ticks) of a stored text in the clock's zone; none when the
  // text is unreadable. A value without the local mark holds its ticks as they are
  // (0 is the earliest instant), one marked UTC is converted like a local one.
  static std::optional<int64_t> LocalTicks(std::string_view text, const Clock& clock);
  static int64_t LocalNowTicks(const Clock& clock);
  // The UTC instant (ticks) of a stored text; none when it is unreadable. A value
  // without the local mark holds its ticks as they are.
  static std::optional<int64_t> UtcTicks(std::string_view text);

  // UTC now minus the stored UTC instant, so a change of zone or of summer time moves
  // no cooldown. Empty or unreadable text reads as the earliest instant (so any
  // cooldown is over); an instant in the future, after the clock was set back, counts
  // as nothing elapsed rather than a negative span.
  static TimeSpan GetTimeSpan(const Clock& clock, std::string_view date);
  static TimeSpan GetTimeSpan(const Clock& clock, const std::optional<std::string>& date);
  static TimeSpan GetTimeSpan(const Clock& clock, const std::string& date) {
    return GetTimeSpan(clock, std::string_view(date));
  }
  static TimeSpan GetTimeSpan(const Clock& clock, const char* date) {
    return GetTimeSpan(clock, date ? std::string_view(date) : std::string_view());
  }

  // A stored instant later than now (the clock was set back) becomes now, so that a
  // cooldown runs at most one period from here instead of until the old date comes
  // round again. True when it was rewritten; empty and unreadable texts stay.
  static bool ClampToNow(const Clock& clock, std::string& date);

  // The time-left text of a cooldown of `hours` hours of which `timeSpan` passed:
  // format's {0} = hours left, {1} = minutes left, from the span's total hours (a
  // 48-hour cooldown 30 hours in has 18 left). Seconds are ignored.
  static std::string GetTime(const TextLookup& text, std::string_view format, TimeSpan timeSpan, int hours);
  // Empty for 0 or less, else the number, the "Hours" text and a space.
  static std::string HoursToString(const TextLookup& text, int value);
  // The number (with a leading zero below 10 when entire) and the "Minutes" text.
  static std::string MinsToString(const TextLookup& text, int value, bool entire = true);
};

}  // namespace dd
