/*
 * Reads the system's UTC time and zone offset, converting between Unix time and Clock ticks.
 */
#include "platform/engine/Clock.h"

#include <chrono>
#include <ctime>

namespace dd {
namespace {

class SystemClock : public Clock {
 public:
  int64_t UtcNowTicks() const override {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    // One second past the Unix epoch adds 10,000,000 ticks.
    return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
  }
  int64_t LocalOffsetSeconds(int64_t utcTicks) const override {
    std::time_t t = static_cast<std::time_t>((utcTicks - kUnixEpochTicks) / kTicksPerSecond);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    // Includes any daylight saving in force at that instant; positive east of UTC.
    return local.tm_gmtoff;
  }
};

}  // namespace

std::shared_ptr<Clock> Clock::System() { return std::make_shared<SystemClock>(); }

}  // namespace dd
