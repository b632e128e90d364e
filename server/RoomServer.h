#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/net/protocol/Message.h"
#include "platform/net/protocol/MessageCodec.h"
#include "server/NodeLink.h"
#include "server/ServerOptions.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetPacket ENetPacket;
typedef struct _ENetEvent ENetEvent;

namespace dd::server {

struct ClientSession;
class ConnectGate;
class Leaderboard;
class Matchmaker;
class Room;

// The room service: one ENet host, its clients, their rooms. Single-threaded: the
// owner calls Step() in a loop (the program does, and tests step it between client
// frames), so no state is ever shared across threads.
//
// Alone, it matches and holds rooms itself. In a node of several threads it plays one
// of two roles: the lobby, which answers room requests by redirecting to a worker
// through its Matchmaker and holds no rooms, or a worker, which holds rooms and takes
// in only clients the lobby admitted; the two talk through mailboxes only.
class RoomServer {
 public:
  struct Counters {
    size_t rooms = 0;
    size_t clients = 0;
    uint64_t messagesIn = 0;
    uint64_t messagesOut = 0;
    uint64_t refused = 0;
    uint64_t dropped = 0;           // clients cut for bad bytes, abuse or falling behind
    uint64_t turnedAway = 0;        // connects answered "server full"
    uint64_t connectsRefused = 0;   // connect requests dropped before ENet saw them
    size_t halfOpen = 0;            // handshakes in flight, as of the last count
    size_t queuedBytes = 0;         // bytes waiting in ENet for all clients together
    uint64_t statesSuperseded = 0;  // state updates replaced by a newer one before relaying
  };
  // The figures of the last stats period, for the node's own line.
  struct Figures {
    size_t rooms = 0;
    size_t clients = 0;
    double inPerSecond = 0;
    double outPerSecond = 0;
    uint64_t statesSuperseded = 0;
    size_t queuedBytes = 0;
    double relayP99Ms = 0;
  };
  // Receives one JSON line at a time (listening, stats, idle exit).
  using Output = std::function<void(const std::string&)>;

  explicit RoomServer(ServerOptions options, Output output = {});
  ~RoomServer();
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  // Roles in a node; called before Start. The matchmaker outlives the server.
  void ServeAsLobby(Matchmaker& matchmaker) { matchmaker_ = &matchmaker; }
  void ServeAsWorker(WorkerLink link) { worker_ = link; }
  // Answers the leaderboard's requests from this server's clients; without one they
  // are refused. The board outlives the server.
  void ServeLeaderboard(Leaderboard& board) { leaderboard_ = &board; }
  // Binds the port; false with a reason when it cannot.
  bool Start(std::string& error);
  uint16_t port() const { return port_; }

  // Services the network once, waiting at most waitMs for the first event.
  void Step(uint32_t waitMs);
  // True once --idle-exit found nobody connected for long enough.
  bool idleExpired() const { return idleExpired_; }
  // Tells every client goodbye and flushes it out.
  void Shutdown();
  // From now on no new room is made nor searched for; rooms in play carry on.
  void BeginDrain() { draining_ = true; }
  size_t roomCount() const { return rooms_.size(); }
  size_t clientCount() const { return sessions_.size(); }

  // Runs the service on this clock (seconds) instead of the steady one: its rate limits
  // and stream relays then follow a test that steps games and service exactly.
  void SetClock(std::function<double()> seconds) { clock_ = std::move(seconds); }

  Counters counters() const;
  // As of the last stats line; safe to read from another thread.
  Figures figures() const;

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
  void HandleAdmit(ClientSession& s, const net::Message::Admit& m);
  void AdmitInto(ClientSession& s, const Admission& admission);
  template <class Request>
  void HandleLeaderboard(ClientSession& s, const Request& m);

  // A worker sends room requests back to its lobby; the lobby answers with a decision.
  void RedirectToLobby(ClientSession& s, net::MessageType request);
  template <class Decision>
  void Answer(ClientSession& s, net::MessageType request, const Decision& decision);
  void TakeAdmissions();
  // Tells the lobby how a room looks now, or that it is gone.
  void Publish(const Room& room);
  void PublishClosed(const std::string& name);
  void PrintStats(double now);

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
  std::function<double()> clock_;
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
  bool draining_ = false;
  Matchmaker* matchmaker_ = nullptr;
  Leaderboard* leaderboard_ = nullptr;
  std::optional<WorkerLink> worker_;
  std::map<std::string, Admission> admissions_;  // by token
  std::vector<float> relayMs_;                   // state relay delays of this stats period
  uint64_t lastStatsSuperseded_ = 0;
  mutable std::mutex figuresMutex_;
  Figures figures_;
};

}  // namespace dd::server
