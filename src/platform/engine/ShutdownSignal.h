#pragma once

namespace dd {

// The one process-wide state of the game: SIGINT and SIGTERM set a flag that every
// engine reads at the start of its frame and turns into a normal quit.
class ShutdownSignal {
 public:
  static void Install();
  static bool Requested();
  static void Clear();
};

}  // namespace dd
