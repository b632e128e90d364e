#pragma once
#include "table/BoosterController.h"

namespace dd {

class UIGameScreen;

// Connects the booster controller to the in-match screen's booster button: showing
// (with its pop-in), hiding, enabling, and the screen's click handler slot.
struct BoosterScreenLink {
  static BoosterController::Screen From(UIGameScreen& screen);
};

}  // namespace dd
