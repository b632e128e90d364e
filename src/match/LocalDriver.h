#pragma once
#include <vector>

#include "platform/math/Color.h"

namespace dd {

class Engine;
class SingleMatchController;

// The local match driver as every local match uses it: the driver with its turn timer
// and the dice that decide the first side, thrown from above the table's middle. The
// die template ("Die") is registered once per engine.
struct LocalDriver {
  static constexpr const char* DIE_TEMPLATE = "Die";

  // `skinColors`: the checkers' colours by skin index, so that each side's die wears
  // its side's colour; empty: the checkers' built-in palette.
  static SingleMatchController& Build(Engine& engine, const std::vector<Color>& skinColors = {});
  // Only the die template, for drivers put together by hand (tests). A template already
  // registered is kept.
  static void RegisterDie(Engine& engine, const std::vector<Color>& skinColors = {});
};

}  // namespace dd
