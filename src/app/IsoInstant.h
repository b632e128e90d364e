#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace dd {

// An instant written as ISO 8601: YYYY-MM-DDTHH:MM[:SS[.fraction]] followed by Z, an
// offset (+HH:MM, -HH:MM, +HHMM) or nothing (UTC). The offset is kept as the local
// time zone of a clock started there.
struct IsoInstant {
  int64_t utcTicks = 0;       // 100 ns units since 0001-01-01T00:00:00 UTC
  int64_t offsetSeconds = 0;  // local time minus UTC

  static std::optional<IsoInstant> Parse(const std::string& text);
};

}  // namespace dd
