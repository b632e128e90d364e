/*
 * Turns clock instants into stored decimal texts and back, and renders what is left of a cooldown.
 * Encode packs ticks and a two-bit kind into one number; Split undoes this on top of Parse and
 * refuses what is no date, and the local, UTC and elapsed-time functions build on it. Elapsed time
 * compares UTC instants; the zone offset matters only for local wall time.
 */
#include "progression/TimeTool.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "progression/DataFormat.h"

namespace dd {
namespace {

constexpr uint64_t kKindShift = 62;
constexpr uint64_t kKindUnspecified = 0, kKindUtc = 1, kKindLocal = 2;

int64_t ToLocal(int64_t utcTicks, const Clock& clock) {
  return utcTicks + clock.LocalOffsetSeconds(utcTicks) * Clock::kTicksPerSecond;
}

}  // namespace

std::string TimeTool::Now(const Clock& clock) { return Encode(clock.UtcNowTicks()); }

std::string TimeTool::Encode(int64_t utcTicks) {
  // Clamping keeps the ticks below 2^62, clear of the kind bits; kind 2 then sets the sign bit, so
  // the stored text is a negative number.
  uint64_t ticks = static_cast<uint64_t>(std::clamp<int64_t>(utcTicks, 0, kMaxTicks));
  return std::to_string(static_cast<int64_t>(ticks | (kKindLocal << kKindShift)));
}

std::optional<int64_t> TimeTool::Parse(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  const char* last = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), last, value);
  if (ec != std::errc() || ptr != last) return std::nullopt;
  return value;
}

namespace {

struct Stored {
  uint64_t kind = 0;
  int64_t ticks = 0;
};

std::optional<Stored> Split(std::string_view text) {
  std::optional<int64_t> value = TimeTool::Parse(text);
  if (!value) return std::nullopt;
  uint64_t bits = static_cast<uint64_t>(*value);
  // The shift works on the unsigned copy: on the negative int64_t it would carry the sign down and
  // give -2 instead of 2.
  Stored s{bits >> kKindShift, static_cast<int64_t>(bits & static_cast<uint64_t>(TimeTool::kTicksMask))};
  if (s.ticks > TimeTool::kMaxTicks || s.kind > kKindLocal) return std::nullopt;
  return s;
}

}  // namespace

std::optional<int64_t> TimeTool::LocalTicks(std::string_view text, const Clock& clock) {
  std::optional<Stored> s = Split(text);
  if (!s) return std::nullopt;
  return s->kind == kKindUnspecified ? s->ticks : ToLocal(s->ticks, clock);
}

std::optional<int64_t> TimeTool::UtcTicks(std::string_view text) {
  std::optional<Stored> s = Split(text);
  if (!s) return std::nullopt;
  return s->ticks;
}

int64_t TimeTool::LocalNowTicks(const Clock& clock) { return ToLocal(clock.UtcNowTicks(), clock); }

TimeSpan TimeTool::GetTimeSpan(const Clock& clock, std::string_view date) {
  int64_t then = UtcTicks(date).value_or(0);
  return TimeSpan(std::max<int64_t>(0, clock.UtcNowTicks() - then));
}

bool TimeTool::ClampToNow(const Clock& clock, std::string& date) {
  std::optional<int64_t> then = UtcTicks(date);
  if (!then || *then <= clock.UtcNowTicks()) return false;
  date = Now(clock);
  return true;
}

TimeSpan TimeTool::GetTimeSpan(const Clock& clock, const std::optional<std::string>& date) {
  return GetTimeSpan(clock, date ? std::string_view(*date) : std::string_view());
}

std::string TimeTool::GetTime(const TextLookup& text, std::string_view format, TimeSpan timeSpan, int hours) {
  // Whole hours of the whole span: a cooldown longer than a day counts its days too.
  int64_t total = timeSpan.ticks() / TimeSpan::kTicksPerHour;
  int h = static_cast<int>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
  int m = timeSpan.minutes();
  // A started hour counts as gone, with its rest shown in minutes: 48 hours with 30 h 20 min
  // passed give 48 - 30 - 1 = 17 hours and 60 - 20 = 40 minutes; at exactly 30 h the result is 18
  // and 0.
  int hoursLeft = hours - h - (m > 0 ? 1 : 0);
  int minutesLeft = m > 0 ? 60 - m : 0;
  return DataFormat::Fill(format, {HoursToString(text, hoursLeft), MinsToString(text, minutesLeft, hoursLeft > 0)});
}

std::string TimeTool::HoursToString(const TextLookup& text, int value) {
  if (value <= 0) return {};
  return DataFormat::Fill("{0}{1} ", {std::to_string(value), LookUp(text, "Hours")});
}

std::string TimeTool::MinsToString(const TextLookup& text, int value, bool entire) {
  // 5 shows as 05 after an hours part but as 5 when it stands alone.
  std::string number = value <= 9 && entire ? DataFormat::Fill("0{0}", {std::to_string(value)}) : std::to_string(value);
  return DataFormat::Fill("{0}{1}", {number, LookUp(text, "Minutes")});
}

}  // namespace dd
