#pragma once
#include "app/CommandLine.h"

namespace dd {

// `discduel --headless --find-opponent [--server HOST:PORT]`: searches the room service
// for a random opponent as a money match does, trades one command with it and quits.
// JSON lines on stdout ("searching", "match_ready", "command", "done"); 0 when the two
// met and heard each other, 1 when no opponent came in time or the search failed,
// 2 for a bad --server.
int RunFindOpponentCommand(const CommandLine& options);

}  // namespace dd
