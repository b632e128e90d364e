#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Clock.h"
#include "progression/DataFormat.h"
#include "progression/TimeTool.h"

namespace dd {
namespace {

// 2020-01-01T00:00:00 UTC in ticks since 0001-01-01.
constexpr int64_t k2020 = 637'134'336'000'000'000;
constexpr int64_t kHour = TimeSpan::kTicksPerHour;
constexpr int64_t kMinute = TimeSpan::kTicksPerMinute;

std::string Words(const std::string& tag) { return tag == "Hours" ? "h" : tag == "Minutes" ? "m" : "?" + tag; }

TEST(StoredTimestamp, EncodesUtcTicksWithTheLocalMark) {
  // Read as signed, the stored number is the UTC tick count minus 2^63.
  std::string text = TimeTool::Encode(k2020);
  EXPECT_EQ(text, std::to_string(k2020 + INT64_MIN));
  EXPECT_EQ(text, "-8586237700854775808");
  FixedClock clock(k2020, 3 * 3600);
  EXPECT_EQ(TimeTool::Now(clock), text);
  // Read back in the device's zone: the same instant as local wall time.
  EXPECT_EQ(TimeTool::LocalTicks(text, clock), k2020 + 3 * kHour);
}

TEST(StoredTimestamp, UnreadableTextIsAbsent) {
  FixedClock clock(k2020, 0);
  for (const char* bad : {"", " -8586237700854775808", "-8586237700854775808 ", "+5", "1,000", "abc", "--1", "-",
                          "99999999999999999999", "-9223372036854775809", "0x10", "1e9"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(TimeTool::LocalTicks(bad, clock).has_value());
    // Absent reads as the earliest instant: the whole age of the calendar elapsed.
    EXPECT_EQ(TimeTool::GetTimeSpan(clock, bad).ticks(), k2020);
  }
  // Top bits 11 are no kind of date; ticks past year 9999 are no date either.
  EXPECT_FALSE(TimeTool::LocalTicks(std::to_string(int64_t(-1)), clock).has_value());
  EXPECT_FALSE(TimeTool::LocalTicks(std::to_string(TimeTool::kMaxTicks + 1), clock).has_value());
  EXPECT_EQ(TimeTool::GetTimeSpan(clock, std::optional<std::string>()).ticks(), k2020);
  // A plain number without the mark is taken as local ticks as written.
  EXPECT_EQ(TimeTool::LocalTicks("0", clock), 0);
}

TEST(StoredTimestamp, SpansFollowTheClock) {
  FixedClock clock(k2020, 3600);
  std::string then = TimeTool::Now(clock);
  EXPECT_EQ(TimeTool::GetTimeSpan(clock, then).ticks(), 0);
  clock.Advance(26 * kHour + 15 * kMinute + 30 * TimeSpan::kTicksPerSecond);
  TimeSpan span = TimeTool::GetTimeSpan(clock, then);
  EXPECT_EQ(span.days(), 1);
  EXPECT_EQ(span.hours(), 2);
  EXPECT_EQ(span.minutes(), 15);
  EXPECT_EQ(span.seconds(), 30);
  EXPECT_NEAR(span.totalHours(), 26.258333, 1e-5);
  // The device moved two zones east: spans are between local wall times.
  clock.SetOffset(3 * 3600);
  EXPECT_EQ(TimeTool::GetTimeSpan(clock, then).ticks(), span.ticks());
  // Clock set back before the stored instant: nothing elapsed, never negative.
  clock.Set(k2020 - 5 * kHour);
  EXPECT_EQ(TimeTool::GetTimeSpan(clock, then).ticks(), 0);
}

// A zone with summer time: one hour ahead from `change` on.
class SummerTimeClock : public Clock {
 public:
  SummerTimeClock(int64_t now, int64_t change) : now_(now), change_(change) {}
  int64_t UtcNowTicks() const override { return now_; }
  int64_t LocalOffsetSeconds(int64_t utc) const override { return utc >= change_ ? 3600 : 0; }
  int64_t now_, change_;
};

TEST(StoredTimestamp, SpansAreUtcInstantsApartAcrossASummerTimeChange) {
  SummerTimeClock clock(k2020, k2020 + 2 * kHour);
  std::string then = TimeTool::Now(clock);
  clock.now_ = k2020 + 5 * kHour;
  // The wall clock jumped an hour on the way; the cooldown did not.
  EXPECT_EQ(TimeTool::GetTimeSpan(clock, then).ticks(), 5 * kHour);
}

TEST(StoredTimestamp, AnInstantInTheFutureIsRewrittenAsNow) {
  FixedClock clock(k2020, 3600);
  struct Case {
    std::string stored;
    bool rewritten;
  };
  const std::string future = TimeTool::Encode(k2020 + 10 * kHour);
  const std::string past = TimeTool::Encode(k2020 - kHour);
  const Case cases[] = {{future, true}, {past, false}, {TimeTool::Now(clock), false}, {"", false}, {"junk", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    std::string date = c.stored;
    EXPECT_EQ(TimeTool::ClampToNow(clock, date), c.rewritten);
    EXPECT_EQ(date, c.rewritten ? TimeTool::Now(clock) : c.stored);
  }
}

TEST(CooldownText, TimeLeftOfADayLongCooldown) {
  struct Case {
    int64_t elapsed;
    int hours;
    const char* text;
  };
  const std::vector<Case> cases = {
      {0, 24, "[24h |00m]"},
      {2 * kHour + 15 * kMinute, 24, "[21h |45m]"},
      {23 * kHour + 55 * kMinute, 24, "[|5m]"},
      {3 * kHour, 24, "[21h |00m]"},
      {3 * kHour + 59 * kMinute + 59 * TimeSpan::kTicksPerSecond, 24, "[20h |01m]"},
      {22 * kHour + 10 * kMinute, 24, "[1h |50m]"},
      {30 * kMinute, 1, "[|30m]"},
      // Longer than a day: the total hours count, not the hours within a day.
      {30 * kHour, 48, "[18h |00m]"},
      {25 * kHour + 20 * kMinute, 48, "[22h |40m]"},
      {47 * kHour + 30 * kMinute, 48, "[|30m]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeTool::GetTime(Words, "[{0}|{1}]", TimeSpan(c.elapsed), c.hours), c.text) << c.text;
  }
}

TEST(CooldownText, HoursAndMinutesParts) {
  EXPECT_EQ(TimeTool::HoursToString(Words, 0), "");
  EXPECT_EQ(TimeTool::HoursToString(Words, -3), "");
  EXPECT_EQ(TimeTool::HoursToString(Words, 7), "7h ");
  EXPECT_EQ(TimeTool::MinsToString(Words, 5), "05m");
  EXPECT_EQ(TimeTool::MinsToString(Words, 5, false), "5m");
  EXPECT_EQ(TimeTool::MinsToString(Words, 9), "09m");
  EXPECT_EQ(TimeTool::MinsToString(Words, 10), "10m");
  EXPECT_EQ(TimeTool::MinsToString(Words, 0), "00m");
  // No lookup at all shows the tags.
  EXPECT_EQ(TimeTool::HoursToString({}, 2), "2Hours ");
}

TEST(DataFormatText, MoneyIsShortenedFrom9999On) {
  struct Case {
    int32_t value;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{0, "0"},
                                         {-50, "-50"},
                                         {9998, "9998"},
                                         {9999, "9K"},
                                         {10000, "10K"},
                                         {10999, "10K"},
                                         {12345, "12K"},
                                         {1000000, "1000K"},
                                         {INT32_MAX, "2147483K"}}) {
    EXPECT_EQ(DataFormat::MoneyToText(c.value), c.text) << c.value;
  }
}

TEST(DataFormatText, FillKeepsWhatItCannotFill) {
  EXPECT_EQ(DataFormat::Fill("{1} before {0}", {"a", "b"}), "b before a");
  EXPECT_EQ(DataFormat::Fill("{{0}} {0}", {"x"}), "{0} x");
  // Translations with a bad placeholder must still show something sensible.
  EXPECT_EQ(DataFormat::Fill("{2} {x} {} {0", {"a"}), "{2} {x} {} {0");
  EXPECT_EQ(DataFormat::Fill("}{", {}), "}{");
}

}  // namespace
}  // namespace dd
