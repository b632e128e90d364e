#pragma once
#include "table/BoosterController.h"

namespace dd {

class NetworkingController;

// Hands the booster controller the match's connection: its command, disconnection and
// quit events, the command channel to the other player, and who that player is.
struct BoosterNetworkLink {
  static BoosterController::Network From(NetworkingController& networking);
};

}  // namespace dd
