#include "server/ConnectGate.h"

#include <enet/enet.h>

namespace dd::server {

namespace {

uint64_t SocketKey(const ENetAddress& a) { return (uint64_t{a.host} << 16) | a.port; }

// A recount is a walk over every peer slot: cheap, but not for every datagram of a flood.
constexpr double kMinRecountSeconds = 0.002;

}  // namespace

ConnectGate::ConnectGate(ENetHost* host, Limits limits)
    : host_(host), limits_(limits), halfOpenSince_(host->peerCount) {}

bool ConnectGate::Fits(uint64_t socket, uint32_t ip) const {
  const auto s = sockets_.find(socket);
  if (s != sockets_.end() &&
      (s->second.halfOpen >= limits_.halfOpenPerSocket || s->second.peers >= limits_.peersPerSocket))
    return false;
  const auto i = halfOpenByIp_.find(ip);
  return i == halfOpenByIp_.end() || i->second < limits_.halfOpenPerIp;
}

bool ConnectGate::Admit(const ENetAddress& from, double now) {
  const uint64_t socket = SocketKey(from);
  if (!Fits(socket, from.host)) {
    // The counts may be stale by handshakes finished since; look again before refusing.
    if (now - lastRecount_ >= kMinRecountSeconds) Recount(now);
    if (!Fits(socket, from.host)) {
      ++refused_;
      return false;
    }
  }
  auto& s = sockets_[socket];
  ++s.halfOpen;
  ++s.peers;
  ++halfOpenByIp_[from.host];
  ++halfOpen_;
  return true;
}

void ConnectGate::Recount(double now) {
  lastRecount_ = now;
  sockets_.clear();
  halfOpenByIp_.clear();
  halfOpen_ = 0;
  for (size_t i = 0; i < host_->peerCount; ++i) {
    ENetPeer& peer = host_->peers[i];
    Since& since = halfOpenSince_[i];
    if (peer.state == ENET_PEER_STATE_DISCONNECTED) {
      since = {};
      continue;
    }
    // The server side of a handshake waits in this state for the client's last ack.
    if (peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT) {
      if (!since.seen || since.connectId != peer.connectID) since = {true, peer.connectID, now};
      if (now - since.at > limits_.halfOpenSeconds) {
        enet_peer_reset(&peer);
        since = {};
        continue;
      }
      ++sockets_[SocketKey(peer.address)].halfOpen;
      ++halfOpenByIp_[peer.address.host];
      ++halfOpen_;
    } else {
      since = {};
    }
    ++sockets_[SocketKey(peer.address)].peers;
  }
}

}  // namespace dd::server
