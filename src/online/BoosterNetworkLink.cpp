#include "online/BoosterNetworkLink.h"

#include "online/NetworkingController.h"

namespace dd {

BoosterController::Network BoosterNetworkLink::From(NetworkingController& networking) {
  BoosterController::Network n;
  n.owner = &networking;
  n.onCommandReceived = &networking.onCommandReceived;
  n.onDisconnected = &networking.onDisconnected;
  n.onQuitted = &networking.onQuitted;
  Ref<NetworkingController> link(&networking);
  n.sendToOthers = [link](int32_t command, int32_t value) {
    if (auto* c = link.get()) c->SendToOthers(command, value);
  };
  // The controller only passes on calls from room members; of those, only one that is
  // not this client is the opponent.
  n.fromOpponent = [link](uint32_t sender) {
    auto* c = link.get();
    return c && c->client().InRoom() && sender != c->client().LocalActor();
  };
  return n;
}

}  // namespace dd
