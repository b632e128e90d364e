#pragma once
#include "app/CommandLine.h"

namespace dd {

// `discduel --headless --demo-shot [--layout N] [--seed S]`: one full-power shot on a
// layout, its events as JSON lines on stdout. 0 when the table came to rest, 1 when
// the step cap stopped it, 2 for an unknown layout.
int RunDemoShotCommand(const CommandLine& options);

// `discduel --headless --play bot-vs-bot [--layout N] [--rounds R] [--checkers K]
// [--seed S] [--speed max]`: a whole match of two bots, one JSON line per event.
// 0 done, 1 a stuck run (no winner is invented), 2 bad options for the layout.
int RunBotVsBotCommand(const CommandLine& options);

// `discduel --headless --play fake [--layout N] [--checkers K] [--seed S]`: a whole
// fake online match, a bot on each side, one JSON line per event. 0 done, 1 a stuck
// run, 2 bad options for the layout.
int RunFakeMatchCommand(const CommandLine& options);

}  // namespace dd
