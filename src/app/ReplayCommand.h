#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "online/TurnRecord.h"

namespace dd {

class Log;

// A kept turn's file read whole and checked; nothing, with the reason logged naming
// the file, when it cannot be read or is not one whole turn record.
std::optional<TurnRecord> ReadKeptTurn(const std::string& path, const Log& log);

// `discduel --headless --replay FILE`: lays the kept turn out on its level's table and
// replays it, printing "replay_start" and the "turn_end" line with the same counts and
// hash the match printed after that turn. 0 when replayed, 2 for a file that is not a
// kept turn of a level this game has.
int RunReplayCommand(const CommandLine& options);
// The same for one file, the lines to `out` and the problems to `log`.
int ReplayKeptTurn(const std::string& path, uint64_t seed, std::ostream& out, const Log& log);

}  // namespace dd
