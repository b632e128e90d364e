#pragma once
#include "app/CommandLine.h"

namespace dd {

// Runs the game: opens the data folder, builds one engine with its services and
// scenes, and drives the frame loop (a window, or headless with exact frames) until
// the game quits through the normal path. Returns the process exit code.
int RunGame(const CommandLine& options);

}  // namespace dd
