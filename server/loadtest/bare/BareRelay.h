#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace dd::loadtest {

// The floor under the room service: an ENet host, set up as the room service sets up its
// own, that pairs its clients by the number they connect with and passes every packet a
// client sends on to its mate, unchanged and on the same channel. No rooms, no messages,
// no rules: what it costs is what the transport and the kernel cost.
class BareRelay {
 public:
  static constexpr uint8_t kReliableChannel = 0;
  static constexpr uint8_t kStateChannel = 1;
  // One byte on this channel tells a client its mate is there.
  static constexpr uint8_t kNoticeChannel = 2;
  static constexpr uint8_t kChannelCount = 3;
  static constexpr size_t kMaxClients = 4095;  // all ENet can hold

  // The number both clients of one pair connect with.
  static uint32_t PairKey(uint32_t process, uint32_t room) { return (process << 16) ^ room; }

  BareRelay() = default;
  ~BareRelay();
  BareRelay(const BareRelay&) = delete;
  BareRelay& operator=(const BareRelay&) = delete;

  // Binds the port (0: the system picks); false with a reason when it cannot.
  bool Start(const std::string& host, uint16_t port, std::string& error);
  uint16_t port() const { return port_; }
  // Takes everything that arrived, passes it on, and sends it all in one flush.
  void Step(uint32_t waitMs);
  size_t clientCount() const { return mates_.size(); }
  uint64_t relayed() const { return relayed_; }

 private:
  void OnConnect(ENetPeer* peer, uint32_t key);
  void OnDisconnect(ENetPeer* peer);

  ENetHost* host_ = nullptr;
  uint16_t port_ = 0;
  std::unordered_map<uint32_t, ENetPeer*> waiting_;  // by pair key: the first of a pair
  std::unordered_map<ENetPeer*, ENetPeer*> mates_;   // every client, with its mate or nullptr
  uint64_t relayed_ = 0;
};

}  // namespace dd::loadtest
