#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace dd {

// A whole fake online match without a window: its own engine, physics and table, the
// fake online driver with its countdown and die, and a bot on each side (the bot logic
// plays the local side too, as it would for a headless online game). The local side
// is drawn at random, as the room's roles would be. Every event goes to `jsonLines` as
// one JSON object a line ("event", "frame", ...): match_ready, match_start,
// turn_start, shot, checker_removed, turn_end (with the pieces still in play a side
// and a hash of every piece's pose in integer thousandths and its in-play flag),
// round_end, match_end. The same options and seed give byte-identical lines.
class FakeMatchHarness {
 public:
  struct Options {
    int layout = 0;               // the level
    std::optional<int> checkers;  // a side; none: the level's online count
    uint64_t seed = 1;
    float frameSeconds = 1.0f / 30.0f;  // simulated duration of one frame
    // Guard that ends a stuck run with an error instead of a hang (simulated seconds).
    float maxMatchSeconds = 3600.0f;
    std::string assetsDir;  // empty: the game's assets folder
  };

  static constexpr int kDone = 0;
  static constexpr int kStuck = 1;
  static constexpr int kBadInput = 2;

  static int Run(const Options& options, std::ostream& jsonLines, std::ostream& errors);
};

}  // namespace dd
