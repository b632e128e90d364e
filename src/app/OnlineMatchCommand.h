#pragma once
#include "app/CommandLine.h"

namespace dd {

// `discduel --headless --play online --host [--level N] [--server HOST:PORT]` opens a
// private room and prints its invitation ("room_ready"); `--join TEXT` joins one. The
// two then play a whole streamed match, the bot playing this device's side. JSON lines
// on stdout ("room_ready", "match_ready", "match_start", "turn_start", "shot", "hit",
// "checker_removed", "turn_end" with the counts and a hash of every piece's pose,
// "match_end"); 0 when the match was played to its end, 1 when it was abandoned or no
// opponent came, 2 for bad usage.
int RunOnlineMatchCommand(const CommandLine& options);

}  // namespace dd
