#pragma once
#include <vector>

#include "platform/math/Color.h"

namespace dd {

class Engine;
class FakeMatchController;

// The fake online driver as the game uses it: the driver with its turn timer and the
// one die that names who begins, dropped over the table's middle. The die template
// ("FakeMatchDie") is registered once per engine.
struct FakeMatchControllerSetup {
  static constexpr const char* DIE_TEMPLATE = "FakeMatchDie";

  static FakeMatchController& Build(Engine& engine);
  // Only the die template; one already registered is kept.
  static void RegisterDie(Engine& engine);
};

}  // namespace dd
