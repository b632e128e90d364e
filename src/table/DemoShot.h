#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

namespace dd {

class Engine;

struct DemoShotOptions {
  int layout = 0;            // layout index (the match configuration's type)
  int checkers = 0;          // per side; 0: the most the game's modes give on this layout
  float power = 1.0f;        // shot strength, 0..1
  float updateDelay = 1.0f;  // seconds between rest samples, as the local driver waits
  float maxSeconds = 40.0f;  // step cap: moving obstacles never rest
  std::string assetsDir;     // empty: the game's assets folder
  bool printEvents = true;   // false: only the closing line (benchmarks)
};

struct DemoShotResult {
  int exitCode = 0;          // 0 done, 2 bad input (unknown layout, unreadable data)
  uint64_t stateHash = 0;    // every simulated body's pose and velocities at the end
  int64_t steps = 0;         // physics steps from the strike to rest
  double seconds = 0.0;      // simulated seconds from the strike to rest
  bool capped = false;       // stopped by maxSeconds rather than by rest
  int left[2] = {0, 0};      // checkers still in play per side
};

// Lays out one layout as the local match driver does (layout elements initialised, a
// checker per spot, self-moving elements refreshed every frame, the rest test sampled
// every updateDelay), strikes one checker of side 0 (drawn from the engine's random
// source) towards the nearest checker of side 1, and steps until everything in play
// rests. Writes one JSON line per event to `jsonOut` ("layout", "strike", "collision",
// "removed", "explosion") and a closing "rest" line with every checker's position and
// the number left per side. Human messages go to the engine's log.
DemoShotResult RunDemoShot(Engine& engine, const DemoShotOptions& options, std::ostream& jsonOut);

}  // namespace dd
