#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/net/protocol/Message.h"
#include "platform/net/protocol/MessageCodec.h"
#include "server/ServerOptions.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetPacket ENetPacket;
typedef struct _ENetEvent ENetEvent;

namespace dd::server {

struct ClientSession;
class ConnectGate;
class Room;

// The room service: one ENet host, its clients, their rooms. Single-threaded: the
// owner calls Step() in a loop (the program does, and tests step it between client
// frames), so no state is ever shared across threads.
class RoomServer {
 public:
  struct Counters {
    size_t rooms = 0;
    size_t clients = 0;
    uint64_t messagesIn = 0;
    uint64_t messagesOut = 0;
    uint64_t refused = 0;
    uint64_t dropped = 0;          // clients cut for bad bytes, abuse or falling behind
    uint64_t turnedAway = 0;       // connects answered "server full"
    uint64_t connectsRefused = 0;  // connect requests dropped before ENet saw them
    size_t halfOpen = 0;           // handshakes in flight, as of the last count
    size_t queuedBytes = 0;        // bytes waiting in ENet for all clients together
  };
  // Receives one JSON line at a time (listening, stats, idle exit).
  using Output = std::function<void(const std::string&)>;

  explicit RoomServer(ServerOptions options, Output output = {});
  ~RoomServer();
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  // Binds the port; false with a reason when it cannot.
  bool Start(std::string& error);
  uint16_t port() const { return port_; }

  // Services the network once, waiting at most waitMs for the first event.
  void Step(uint32_t waitMs);
  // True once --idle-exit found nobody connected for long enough.
  bool idleExpired() const { return idleExpired_; }
  // Tells every client goodbye and flushes it out.
  void Shutdown();

  Counters counters() const;

 private:
  using Clock = std::chrono::steady_clock;
  double Now() const;

  static int InterceptDatagram(ENetHost* host, ENetEvent* event);
  void OnConnect(ENetPeer* peer);
  void OnDisconnect(ENetPeer* peer, uint32_t data);
  void OnReceive(ENetPeer* peer, uint8_t channel, std::span<const uint8_t> bytes);
  void Dispatch(ClientSession& s, net::Message& message);

  void HandleHello(ClientSession& s, const net::Message::Hello& m);
  void HandleJoinRandom(ClientSession& s, const net::Message::JoinRandom& m);
  void HandleCreateRoom(ClientSession& s, net::Message::CreateRoom& m);
  void HandleJoinRoom(ClientSession& s, const net::Message::JoinRoom& m);
  void HandleLeaveRoom(ClientSession& s);
  void HandleSetRoomProps(ClientSession& s, const net::Message::SetRoomProps& m);
  void HandleSetPlayerProps(ClientSession& s, const net::Message::SetPlayerProps& m);
  void HandleSetRoomFlags(ClientSession& s, const net::Message::SetRoomFlags& m);
  void HandleCall(ClientSession& s, net::Message::Call& m);
  void HandleInstantiate(ClientSession& s, net::Message::Instantiate& m);
  void HandleDestroy(ClientSession& s, const net::Message::Destroy& m);
  void HandleRequestOwnership(ClientSession& s, const net::Message::RequestOwnership& m);
  void HandleTransferOwnership(ClientSession& s, const net::Message::TransferOwnership& m);
  void HandleStateUpdate(ClientSession& s, net::Message::StateUpdate& m);

  // Whether a table may be stored and sent: within what a client decodes and the
  // configured size; bytes receives its encoded size.
  bool PropsFit(const net::PropertyTable& table, size_t& bytes) const;
  // Whether the room's join message stays within one message with this many bytes more.
  bool JoinFits(const Room& room, size_t extraBytes) const;
  void EnterRoom(ClientSession& s, Room& room, bool created);
  void LeaveRoom(ClientSession& s, bool vanished);
  void SetOwner(Room& room, net::Message::ObjectRecord& object, uint32_t owner);

  void Refuse(ClientSession& s, net::MessageType request, net::RefuseCode code, std::string reason);
  // Cuts a client; discardQueue throws away what still waits to go to it instead of
  // sending it all first (the only way to be rid of a client that cannot keep up).
  void Drop(ClientSession& s, net::DisconnectReason reason, bool discardQueue = false);
  void Send(ClientSession& s, const net::Message& message);
  // Sends to every member of the room, or all but one.
  void Broadcast(Room& room, const net::Message& message, const ClientSession* except = nullptr);
  void SendPacket(ClientSession& s, ENetPacket* packet, uint8_t channel);
  // Counts bytes handed to ENet for a client and drops a client far over its bound.
  void NoteQueued(ClientSession& s, size_t bytes);
  void CheckQueue(ClientSession& s, double now);
  void DropTooSlow();
  void FlushStates(double now);
  void FlushStatesOf(ClientSession& s, double now);
  void Housekeeping(double now);

  ServerOptions options_;
  Output output_;
  net::MessageCodec::Limits limits_;        // what clients may send us
  net::MessageCodec::Limits clientLimits_;  // what we may send them
  uint32_t maxObjects_ = 0;
  std::unique_ptr<ConnectGate> gate_;
  ENetHost* host_ = nullptr;
  uint16_t port_ = 0;
  Clock::time_point start_ = Clock::now();
  std::unordered_map<ENetPeer*, std::unique_ptr<ClientSession>> sessions_;
  std::map<std::string, std::unique_ptr<Room>> rooms_;
  std::unordered_set<ClientSession*> pendingRelay_;
  std::unordered_set<ClientSession*> tooSlow_;  // over their queue bound for good
  Counters counters_;
  double lastStats_ = 0;
  uint64_t lastStatsIn_ = 0;
  uint64_t lastStatsOut_ = 0;
  double idleSince_ = 0;
  double lastHousekeeping_ = 0;
  bool idleExpired_ = false;
};

}  // namespace dd::server
