/*
 * Pairs ENet peers that connect with the same number and forwards packets between the two. After
 * Start has bound the host, Step does the work, turning ENet's events into pairings, forwards and
 * partings. The forwarding path finds the mate in the peer's data pointer; mates_ holds the same
 * link for the bookkeeping, so the two must change together.
 */
#include "server/loadtest/bare/BareRelay.h"

#include <enet/enet.h>

#include "server/EnetTuning.h"

namespace dd::loadtest {

BareRelay::~BareRelay() {
  if (host_) enet_host_destroy(host_);
}

bool BareRelay::Start(const std::string& host, uint16_t port, std::string& error) {
  ENetAddress address{};
  // A numeric address is tried first, a name lookup when that fails.
  if (enet_address_set_host_ip(&address, host.c_str()) != 0 && enet_address_set_host(&address, host.c_str()) != 0) {
    error = "cannot resolve listen host " + host;
    return false;
  }
  address.port = port;
  host_ = enet_host_create(&address, kMaxClients, kChannelCount, 0, 0);
  if (!host_) {
    error = "cannot listen on " + host + ":" + std::to_string(port);
    return false;
  }
  server::EnlargeSocketBuffers(host_);
  ENetAddress bound{};
  // Port 0 lets the system choose, so the real port is read back from the socket.
  enet_socket_get_address(host_->socket, &bound);
  port_ = bound.port;
  return true;
}

void BareRelay::Step(uint32_t waitMs) {
  if (!host_) return;
  ENetEvent event;
  // The first call may wait up to waitMs; the later ones take events already queued.
  for (int got = enet_host_service(host_, &event, waitMs); got > 0; got = enet_host_check_events(host_, &event)) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        OnConnect(event.peer, event.data);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        OnDisconnect(event.peer);
        break;
      case ENET_EVENT_TYPE_RECEIVE: {
        ENetPeer* mate = static_cast<ENetPeer*>(event.peer->data);
        // The same packet goes on: ENet counts its references and frees it once sent.
        if (mate && event.channelID != kNoticeChannel && enet_peer_send(mate, event.channelID, event.packet) == 0)
          ++relayed_;
        else
          enet_packet_destroy(event.packet);
        break;
      }
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
  enet_host_flush(host_);
}

void BareRelay::OnConnect(ENetPeer* peer, uint32_t key) {
  server::KeepStatesUnthrottled(peer);
  mates_[peer] = nullptr;
  // The second peer takes the key out of waiting_, so a third one with that key starts a new pair.
  const auto first = waiting_.find(key);
  if (first == waiting_.end()) {
    waiting_[key] = peer;
    return;
  }
  ENetPeer* mate = first->second;
  waiting_.erase(first);
  peer->data = mate;
  mate->data = peer;
  mates_[peer] = mate;
  mates_[mate] = peer;
  for (ENetPeer* p : {peer, mate}) {
    const uint8_t notice = 1;
    enet_peer_send(p, kNoticeChannel, enet_packet_create(&notice, 1, ENET_PACKET_FLAG_RELIABLE));
  }
}

void BareRelay::OnDisconnect(ENetPeer* peer) {
  const auto it = mates_.find(peer);
  if (it == mates_.end()) return;
  // The mate stays connected without a partner and is not put back in waiting_; what it sends from
  // now on is destroyed.
  if (ENetPeer* mate = it->second) {
    mate->data = nullptr;
    mates_[mate] = nullptr;
  }
  // ENet reuses its peer slots, so a pointer left here could later stand for another client.
  std::erase_if(waiting_, [&](const auto& w) { return w.second == peer; });
  peer->data = nullptr;
  mates_.erase(it);
}

}  // namespace dd::loadtest
