#pragma once

#include <enet/enet.h>

// How the room service sets up ENet for thousands of small streams on one host; the bare
// relay that it is measured against takes the same set-up.
namespace dd::server {

// A host that thousands of clients stream to takes its datagrams in bursts: while it
// sends one pass's relays, the next pass's states pile up in the kernel, and ENet's own
// 256 KB buffer holds only a few hundred of them before the kernel drops the rest. Not
// much more than that, though: a host that stays behind would only hold a backlog of
// states that are stale by the time they are read (4 MB held over 100 ms of them). The
// system caps what is asked for at net.core.rmem_max / wmem_max.
inline constexpr int kSocketBufferBytes = 1 << 20;

inline void EnlargeSocketBuffers(ENetHost* host) {
  enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, kSocketBufferBytes);
  enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, kSocketBufferBytes);
}

// ENet drops unreliable packets on both ends of a connection whenever a round trip comes
// back longer than the last ones, which a busy moment on either side is enough for. The
// state stream is already paced (the sender's rate, the server's relay at each client's
// rate) and each state replaces the last, so those drops only lose states that were never
// in excess. Sent to the client too: its own sends then keep every state as well.
inline void KeepStatesUnthrottled(ENetPeer* peer) {
  enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
}

}  // namespace dd::server
