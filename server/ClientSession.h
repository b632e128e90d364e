#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/net/protocol/NetValue.h"
#include "server/TokenBucket.h"

typedef struct _ENetPeer ENetPeer;

namespace dd::server {

class Room;

// What the server knows about one connected client.
struct ClientSession {
  // The newest state of one object waiting for this client's rate to allow it.
  struct PendingState {
    uint32_t sender = 0;
    std::vector<uint8_t> bytes;
    double arrivedAt = 0;  // for the relay delay in the stats
  };

  ClientSession(ENetPeer* p, double now, double rate, double burst)
      : peer(p), connectedAt(now), bucket(rate, burst), relayBucket(20, 2) {}

  ENetPeer* peer;
  double connectedAt;
  bool welcomed = false;
  bool dropping = false;  // disconnect requested; ignore anything else it sends
  std::string gameVersion;
  uint32_t sendRate = 20;
  TokenBucket bucket;                // messages in
  TokenBucket relayBucket;           // state relays out, at the client's own rate
  TokenBucket signInBucket{0.2, 3};  // leaderboard sign-ins
  uint32_t refusals = 0;             // within the current abuse window
  double abuseWindowStart = 0;
  net::PropertyTable props;  // kept across rooms, may be set before joining
  size_t propsBytes = 3;     // their encoded size (an empty table's to begin with)
  Room* room = nullptr;
  uint32_t actor = 0;
  std::map<uint32_t, PendingState> pendingStates;  // by view id
  // Bytes handed to ENet for this client and perhaps not yet sent: an upper bound,
  // brought down to the true figure whenever it crosses the limit.
  size_t queuedBytes = 0;
  double overQueueSince = -1;  // since when the true figure is over the limit; -1: it is not
};

}  // namespace dd::server
