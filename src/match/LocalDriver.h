#pragma once

namespace dd {

class Engine;
class SingleMatchController;

// The local match driver as every local match uses it: the driver with its turn timer
// and the dice that decide the first side, thrown from above the table's middle. The
// die template ("Die") is registered once per engine.
struct LocalDriver {
  static constexpr const char* DIE_TEMPLATE = "Die";

  static SingleMatchController& Build(Engine& engine);
  // Only the die template, for drivers put together by hand (tests).
  static void RegisterDie(Engine& engine);
};

}  // namespace dd
