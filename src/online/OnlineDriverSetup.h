#pragma once
#include <cstdint>
#include <vector>

namespace dd {

class Engine;
class OnlineRoundDriver;

// Which networked driver plays a level, and that driver made ready on its own object,
// the same for every game that meets another over the room service.
class OnlineDriverSetup {
 public:
  // A level in the settings' dynamic levels (mines, moving elements) is streamed;
  // every other level replays recorded turns.
  static bool IsStreamedLevel(const std::vector<int32_t>& dynamicLevels, int32_t level);
  // The streamed or the turn-replay driver with its turn timer (and turn player).
  static OnlineRoundDriver& Create(Engine& engine, bool streamed);
};

}  // namespace dd
