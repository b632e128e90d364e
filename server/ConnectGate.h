#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

typedef struct _ENetHost ENetHost;
typedef struct _ENetAddress ENetAddress;

namespace dd::server {

// Decides, before ENet allocates a peer for it, whether a connection request may
// take a slot. ENet alone gives any sender as many half-open peers as it asks for
// and keeps each for its default half-minute of retries, so one socket replaying
// connects could hold every slot. Counts are rebuilt from the host's peers now and
// then and raised for each request let through in between, so they only err high.
class ConnectGate {
 public:
  struct Limits {
    uint32_t halfOpenPerSocket = 2;  // an honest client has one connect in flight
    uint32_t peersPerSocket = 4;     // each game connection is its own socket
    uint32_t halfOpenPerIp = 128;    // many clients may share one address behind NAT
    double halfOpenSeconds = 5;      // a handshake not finished by then is let go
  };

  ConnectGate(ENetHost* host, Limits limits);

  // Whether a request from this address may go on to ENet.
  bool Admit(const ENetAddress& from, double now);
  // Rebuilds the counts and lets go of half-open peers past their time.
  void Recount(double now);

  size_t halfOpen() const { return halfOpen_; }
  uint64_t refused() const { return refused_; }

 private:
  struct PerSocket {
    uint32_t halfOpen = 0;
    uint32_t peers = 0;
  };
  struct Since {
    bool seen = false;
    uint32_t connectId = 0;
    double at = 0;
  };
  bool Fits(uint64_t socket, uint32_t ip) const;

  ENetHost* host_;
  Limits limits_;
  std::unordered_map<uint64_t, PerSocket> sockets_;  // by address and port
  std::unordered_map<uint32_t, uint32_t> halfOpenByIp_;
  std::vector<Since> halfOpenSince_;  // by peer slot
  size_t halfOpen_ = 0;
  double lastRecount_ = -1;
  uint64_t refused_ = 0;
};

}  // namespace dd::server
