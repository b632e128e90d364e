/*
 * Turns ISO 8601 text into UTC ticks and an offset. Parse walks the text once with a single
 * position, which Digits and Expect move forward only on a match, and a mismatch ends in nullopt.
 * The fields are collected first and range-checked together; only then do the calendar helpers
 * turn the date into days, and the offset comes off last.
 */
#include "app/IsoInstant.h"

#include <cctype>

#include "platform/engine/Clock.h"

namespace dd {
namespace {

// Days from 0001-01-01 to the given date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Counting years from March puts the leap day at the year's end, so one formula fits the months
  // before it. For 1970-01-01: y = 1969, era 4, yoe 369, doy 306, doe 135080, and 584388 + 135080
  // - 719468 + 719162 gives 719162.
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719162 days lie between 0001-01-01 and 1970-01-01.
  return era * 146097 + doe - 719468 + 719162;
}

bool LeapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int64_t y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && LeapYear(y) ? 29 : days[m - 1];
}

// Reads exactly `count` digits at `pos`.
bool Digits(const std::string& s, size_t& pos, size_t count, int64_t& out) {
  if (pos + count > s.size()) return false;
  out = 0;
  for (size_t i = 0; i < count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[pos + i]))) return false;
    out = out * 10 + (s[pos + i] - '0');
  }
  pos += count;
  return true;
}

bool Expect(const std::string& s, size_t& pos, char c) {
  if (pos >= s.size() || s[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

std::optional<IsoInstant> IsoInstant::Parse(const std::string& s) {
  size_t pos = 0;
  int64_t year, month, day, hour, minute, second = 0, fraction = 0;
  if (!Digits(s, pos, 4, year) || !Expect(s, pos, '-') || !Digits(s, pos, 2, month) || !Expect(s, pos, '-') ||
      !Digits(s, pos, 2, day))
    return std::nullopt;
  if (pos >= s.size() || (s[pos] != 'T' && s[pos] != 't' && s[pos] != ' ')) return std::nullopt;
  ++pos;
  if (!Digits(s, pos, 2, hour) || !Expect(s, pos, ':') || !Digits(s, pos, 2, minute)) return std::nullopt;
  if (pos < s.size() && s[pos] == ':') {
    ++pos;
    if (!Digits(s, pos, 2, second)) return std::nullopt;
    if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
      ++pos;
      int64_t scale = Clock::kTicksPerSecond;
      size_t first = pos;
      while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
        // Each digit is worth a tenth of the one before: with 10,000,000 ticks a second, .25 adds
        // 2,000,000 + 500,000. From the eighth digit on scale is 0, so further digits are read but
        // add nothing.
        scale /= 10;
        fraction += (s[pos] - '0') * scale;
        ++pos;
      }
      if (pos == first) return std::nullopt;
    }
  }
  int64_t offset = 0;
  if (pos < s.size()) {
    char sign = s[pos++];
    if (sign == 'Z' || sign == 'z') {
      if (pos != s.size()) return std::nullopt;
    } else if (sign == '+' || sign == '-') {
      int64_t oh, om;
      if (!Digits(s, pos, 2, oh)) return std::nullopt;
      if (pos < s.size() && s[pos] == ':') ++pos;
      if (!Digits(s, pos, 2, om) || pos != s.size() || oh > 18 || om > 59) return std::nullopt;
      offset = (oh * 3600 + om * 60) * (sign == '-' ? -1 : 1);
    } else {
      return std::nullopt;
    }
  }
  // The month is tested before DaysInMonth runs, because days[m - 1] has no bounds check of its
  // own.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, int(month)) || hour > 23 ||
      minute > 59 || second > 59)
    return std::nullopt;
  int64_t local = ((DaysFromCivil(year, month, day) * 24 + hour) * 60 + minute) * 60 + second;
  // Local time is UTC plus the offset, so 12:00+02:00 becomes 10:00 UTC. The subtraction can land
  // before year 1, as for 0001-01-01T00:00+01:00, hence the test for negative ticks.
  int64_t utcTicks = (local - offset) * Clock::kTicksPerSecond + fraction;
  if (utcTicks < 0) return std::nullopt;
  return IsoInstant{utcTicks, offset};
}

}  // namespace dd
