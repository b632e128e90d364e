#pragma once
#include <cstdint>

namespace dd {

// The designer record of one challenge. The settings keep them in play order and the
// challenge code relies on id being the position in that list (0, 1, 2, ...).
class ChallengeConfig {
 public:
  int32_t id = 0;
  // The table layout of the match.
  int32_t scheme = 0;
  // Which bot plays: an index into the challenge controller's opponents.
  int32_t opponent = 0;
  // Checkers per side.
  int32_t checkers = 0;
  // Stars needed to open the challenge.
  int32_t points = 0;

  bool operator==(const ChallengeConfig&) const = default;
};

}  // namespace dd
