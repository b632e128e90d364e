#pragma once
#include "app/CommandLine.h"

namespace dd {

// `discduel --headless --demo-shot [--layout N] [--seed S]`: one full-power shot on a
// layout, its events as JSON lines on stdout. 0 when the table came to rest, 1 when
// the step cap stopped it, 2 for an unknown layout.
int RunDemoShotCommand(const CommandLine& options);

}  // namespace dd
