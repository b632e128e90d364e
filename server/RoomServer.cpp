/*
 * Runs game rooms for clients on one ENet host. Start opens the host; after that Step does the
 * work: it takes network events, lets OnReceive check size, channel and rate, and has Dispatch
 * pass the decoded message to its handler, which answers through Send, Broadcast or Refuse. The
 * same code serves alone, as a lobby (matchmaker_ set) that redirects searchers, or as a worker
 * (worker_ set) that holds rooms and reports them. sessions_ and rooms_ own their objects while
 * raw pointers link them, so a session leaves its room and the waiting sets before it is
 * destroyed.
 */
#include "server/RoomServer.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/net/protocol/EnetDatagram.h"
#include "platform/net/protocol/EnetHostOwner.h"
#include "server/ClientSession.h"
#include "server/ConnectGate.h"
#include "server/EnetTuning.h"
#include "server/Leaderboard.h"
#include "server/Matchmaker.h"
#include "server/RedisDirectory.h"
#include "server/Room.h"
#include "server/RoomNames.h"

namespace dd::server {

using net::Message;
using net::MessageType;
using net::RefuseCode;

namespace {

constexpr size_t kMaxNameBytes = 64;      // methods, templates, property keys
constexpr size_t kMaxVersionBytes = 128;  // game version with its asset digest
constexpr size_t kMaxLobbyKeys = 16;
constexpr uint32_t kMaxSendRate = 120;
constexpr double kAbuseWindowSeconds = 10;
// How long a client may stay over its queue bound before it is dropped.
constexpr double kQueueGraceSeconds = 1.0;
// Refused and rejected peers get this long to take their notice before the slot is reused.
constexpr uint32_t kNoticeTimeoutMs = 1000;
// Relay delays kept per stats period: enough for a steady p99, bounded in memory.
constexpr size_t kMaxRelaySamples = 200000;

// Wraps the table in SetRoomProps just as the Room constructor does, so sizes from both can be
// compared and subtracted.
size_t EncodedSize(const net::PropertyTable& table) {
  return net::MessageCodec::Encode(Message{Message::SetRoomProps{table}}).size();
}

// What ENet still holds to send to a peer: queued, and sent but not yet acknowledged.
size_t PeerQueuedBytes(const ENetPeer* peer) {
  size_t bytes = 0;
  for (const ENetList* list : {&peer->outgoingCommands, &peer->sentReliableCommands, &peer->sentUnreliableCommands}) {
    // ENet's lists are circular and intrusive: the walk ends back at the sentinel, and a node can
    // be cast because it is the first member of its command. A packet sent in fragments has one
    // command for each, counted by its own length.
    for (auto* node = list->sentinel.next; node != &list->sentinel; node = node->next)
      bytes += reinterpret_cast<const ENetOutgoingCommand*>(node)->fragmentLength;
  }
  return bytes;
}

bool KeysFit(const net::PropertyTable& table) {
  return std::all_of(table.begin(), table.end(),
                     [](const auto& kv) { return !kv.first.empty() && kv.first.size() <= kMaxNameBytes; });
}

// The type of an undecodable or oversized message, for the refusal: a message is
// an array whose first element is a positive fixint.
MessageType PeekType(std::span<const uint8_t> bytes) {
  // A MessagePack array header takes 1, 3 or 5 bytes by its length, so the type sits at index 1, 3
  // or 5: the bytes 0x93 0x05 give type 5. Anything else gives type 0.
  if (bytes.size() >= 2 && (bytes[0] & 0xf0) == 0x90 && bytes[1] < 0x80) return MessageType(bytes[1]);
  if (bytes.size() >= 4 && bytes[0] == 0xdc && bytes[3] < 0x80) return MessageType(bytes[3]);
  if (bytes.size() >= 6 && bytes[0] == 0xdd && bytes[5] < 0x80) return MessageType(bytes[5]);
  return MessageType(0);
}

std::string JsonEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\') out.push_back('\\');
    if (static_cast<unsigned char>(c) >= 0x20) out.push_back(c);
  }
  return out;
}

}  // namespace

RoomServer::RoomServer(ServerOptions options, Output output)
    : options_(std::move(options)), output_(std::move(output)) {
  limits_.maxBytes = options_.maxMessageBytes;
  limits_.maxBin = options_.maxMessageBytes;
  limits_.maxString = options_.maxMessageBytes;
  clientLimits_ = net::MessageCodec::ForServerLimit(options_.maxMessageBytes);
  options_.maxClients = std::clamp<uint32_t>(options_.maxClients, 1, ServerOptions::kMaxClients);
  // The join message carries the room's objects in one array, so a room may not hold more than a
  // client accepts in an array.
  maxObjects_ = std::min(options_.maxObjects, clientLimits_.maxArray);
}

RoomServer::~RoomServer() {
  // host_ is non-null only after ENet was initialised, as Start undoes that itself when the host
  // cannot be made.
  if (host_) {
    enet_host_destroy(host_);
    enet_deinitialize();
  }
}

double RoomServer::Now() const {
  // Seconds on the server's own scale, or from clock_ when one is set. Admission expiries use
  // SteadyClock instead, so the two must not be compared.
  return clock_ ? clock_() : std::chrono::duration<double>(Clock::now() - start_).count();
}

bool RoomServer::Start(std::string& error) {
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, options_.host.c_str()) != 0 &&
      enet_address_set_host(&address, options_.host.c_str()) != 0) {
    error = "cannot resolve listen host " + options_.host;
    return false;
  }
  address.port = options_.port;
  if (enet_initialize() != 0) {
    error = "cannot initialise ENet";
    return false;
  }
  // The extra slots let a client past the limit connect long enough to be told the server is full.
  // The two zeros leave bandwidth unlimited.
  host_ = enet_host_create(&address, options_.maxClients + ServerOptions::kFullNoticeSlots, net::kChannelCount, 0, 0);
  if (!host_) {
    enet_deinitialize();
    error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port);
    return false;
  }
  // Messages a little over our own limit still get a polite refusal; ENet drops
  // anything far beyond it before it is ever assembled.
  host_->maximumPacketSize = size_t{options_.maxMessageBytes} * 2 + 4096;
  // Bounds the received data ENet keeps for a peer until it is delivered. With a limit of 65536
  // this is 4 * 65536 + 65536 = 327680 bytes; size_t keeps the product from wrapping in 32 bits.
  host_->maximumWaitingData = size_t{options_.maxMessageBytes} * 4 + 65536;
  EnlargeSocketBuffers(host_);
  ConnectGate::Limits gate;
  gate.halfOpenPerIp = options_.maxHalfOpenPerIp;
  gate.halfOpenSeconds = options_.handshakeTimeoutMs / 1000.0;
  gate_ = std::make_unique<ConnectGate>(host_, gate);
  // InterceptDatagram finds the server and its gate through the host, so both must be in place
  // before the hook is set.
  net::AttachHostOwner(host_, this);
  host_->intercept = &RoomServer::InterceptDatagram;
  // Asks the socket for its port, since a configured port of 0 lets the system choose one.
  ENetAddress bound{};
  enet_socket_get_address(host_->socket, &bound);
  port_ = bound.port;
  if (output_ && !worker_)
    output_("{\"event\":\"listening\",\"port\":" + std::to_string(port_) + ",\"region\":\"" +
            JsonEscape(options_.region) + "\"}");
  return true;
}

void RoomServer::Step(uint32_t waitMs) {
  if (!host_) return;
  ENetEvent event;
  // Only this call may wait; the loop then takes events that are already queued through
  // enet_host_check_events.
  int got = enet_host_service(host_, &event, waitMs);
  // The cap makes a flood of events give way to the periodic work below.
  for (int handled = 0; got > 0 && handled < 100000; ++handled) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        OnConnect(event.peer);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        OnDisconnect(event.peer, event.data);
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        // The span points into the packet, which is destroyed right after, so nothing may keep it
        // past the call.
        OnReceive(event.peer, event.channelID, std::span<const uint8_t>(event.packet->data, event.packet->dataLength));
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
    // No handler is working on a room here, so sessions marked too slow can be taken out of
    // theirs.
    DropTooSlow();
    got = enet_host_check_events(host_, &event);
  }
  if (matchmaker_) matchmaker_->Absorb(SteadyClock::now());
  TakeAdmissions();
  const double now = Now();
  FlushStates(now);
  Housekeeping(now);
  DropTooSlow();
  enet_host_flush(host_);
}

void RoomServer::Shutdown() {
  if (!host_) return;
  // The notice goes out once with the flush; Shutdown does not wait for clients to acknowledge it,
  // and sessions stay in the table.
  for (auto& [peer, session] : sessions_) enet_peer_disconnect(peer, uint32_t(net::DisconnectReason::Shutdown));
  enet_host_flush(host_);
}

RoomServer::Counters RoomServer::counters() const {
  // Adds the present figures to a copy of the running totals. Summing the queues walks what ENet
  // holds for each client, without a lock, so call it from the thread that runs Step.
  Counters c = counters_;
  c.rooms = rooms_.size();
  c.clients = sessions_.size();
  if (gate_) {
    c.halfOpen = gate_->halfOpen();
    c.connectsRefused = gate_->refused();
  }
  for (const auto& [peer, session] : sessions_) c.queuedBytes += PeerQueuedBytes(peer);
  return c;
}

// ---------------------------------------------------------------- connection events

int RoomServer::InterceptDatagram(ENetHost* host, ENetEvent*) {
  // ENet calls this for a datagram before reading it itself. Those without a connect pass
  // untouched; the gate judges just the ones that would open a connection.
  const auto scan = net::EnetDatagram::Scan(std::span<const uint8_t>(host->receivedData, host->receivedDataLength));
  if (!scan.connect) return 0;
  auto* self = net::HostOwner<RoomServer>(host);
  return self->gate_->Admit(host->receivedAddress, self->Now()) ? 0 : 1;  // 1: dropped unseen
}

void RoomServer::OnConnect(ENetPeer* peer) {
  const double now = Now();
  if (sessions_.size() >= options_.maxClients) {
    // A spare slot: say so, rather than leave the client waiting on silence.
    ++counters_.turnedAway;
    // 0 keeps ENet's default for the first value; equal minimum and maximum fix the wait at 1000
    // ms. No session is made, so peer->data stays null and OnReceive ignores this peer.
    enet_peer_timeout(peer, 0, kNoticeTimeoutMs, kNoticeTimeoutMs);
    enet_peer_disconnect(peer, uint32_t(net::DisconnectReason::ServerFull));
    return;
  }
  enet_peer_timeout(peer, 0, options_.peerTimeoutMs, options_.peerTimeoutMs);
  // Leaves room for several pings within the timeout: 1000 ms gives a ping each 250 ms, 5000 ms is
  // held to 500.
  enet_peer_ping_interval(peer, std::min<uint32_t>(500, options_.peerTimeoutMs / 4));
  KeepStatesUnthrottled(peer);
  // The session lives behind a unique_ptr, so its address holds while the table changes; rooms,
  // waiting sets and peer->data all point to it.
  auto& session = sessions_[peer] = std::make_unique<ClientSession>(peer, now, options_.rate, options_.burst);
  // Every datagram finds its session through the peer, without a lookup in the table.
  peer->data = session.get();
}

void RoomServer::OnDisconnect(ENetPeer* peer, uint32_t data) {
  const auto it = sessions_.find(peer);
  if (it == sessions_.end()) return;
  ClientSession& s = *it->second;
  // The room goes first, since leaving uses the session; the sets then drop their pointers before
  // the session is destroyed. Any reason but ClientQuit tells the others that the player vanished.
  if (s.room) LeaveRoom(s, data != uint32_t(net::DisconnectReason::ClientQuit));
  pendingRelay_.erase(&s);
  tooSlow_.erase(&s);
  peer->data = nullptr;
  sessions_.erase(it);
  if (sessions_.empty()) idleSince_ = Now();
}

void RoomServer::OnReceive(ENetPeer* peer, uint8_t channel, std::span<const uint8_t> bytes) {
  if (!peer->data) return;  // turned away at connect
  ClientSession& s = *static_cast<ClientSession*>(peer->data);
  if (s.dropping) return;
  ++counters_.messagesIn;
  // An oversized message costs a refusal and the client stays; one that cannot be decoded ends the
  // connection below.
  if (bytes.size() > options_.maxMessageBytes) {
    Refuse(s, PeekType(bytes), RefuseCode::TooLarge,
           "message of " + std::to_string(bytes.size()) + " bytes is over the limit of " +
               std::to_string(options_.maxMessageBytes));
    return;
  }
  auto decoded = net::MessageCodec::Decode(bytes, limits_);
  if (!decoded.message) {
    Drop(s, net::DisconnectReason::BadData);
    return;
  }
  Message& message = *decoded.message;
  const bool stateChannel = channel == net::kStateChannel;
  if (stateChannel != (message.type() == MessageType::StateUpdate)) {
    Drop(s, net::DisconnectReason::BadData);  // nothing legitimate mixes channels
    return;
  }
  // Leaving always takes: a client that fell foul of the limit and gives up its room
  // must not stay in it, leaving the other players waiting on someone who has gone.
  if (message.type() != MessageType::LeaveRoom && !s.bucket.Take(Now())) {
    if (stateChannel) {
      ++s.refusals;  // a late state update is worthless; no reply for it
      ++counters_.refused;
    } else {
      Refuse(s, message.type(), RefuseCode::RateLimited, "too many messages; slow down");
    }
    // Refuse may already have dropped the client, in which case Drop returns at once; this line
    // matters for state updates, which skip Refuse.
    if (s.refusals > options_.abuseRefusals) Drop(s, net::DisconnectReason::Abuse);
    return;
  }
  Dispatch(s, message);
}

void RoomServer::Dispatch(ClientSession& s, Message& message) {
  const MessageType type = message.type();
  if (!s.welcomed && type != MessageType::Hello) {
    Refuse(s, type, RefuseCode::NotReady, "say hello first");
    return;
  }
  // The handler is chosen by the type held in the variant. m is not const, so handlers may move
  // strings and bytes out of it; types without a handler end in the last branch.
  std::visit(
      [&](auto& m) {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, Message::Hello>)
          HandleHello(s, m);
        else if constexpr (std::is_same_v<T, Message::JoinRandom>)
          HandleJoinRandom(s, m);
        else if constexpr (std::is_same_v<T, Message::CreateRoom>)
          HandleCreateRoom(s, m);
        else if constexpr (std::is_same_v<T, Message::JoinRoom>)
          HandleJoinRoom(s, m);
        else if constexpr (std::is_same_v<T, Message::LeaveRoom>)
          HandleLeaveRoom(s);
        else if constexpr (std::is_same_v<T, Message::SetRoomProps>)
          HandleSetRoomProps(s, m);
        else if constexpr (std::is_same_v<T, Message::SetPlayerProps>)
          HandleSetPlayerProps(s, m);
        else if constexpr (std::is_same_v<T, Message::SetRoomFlags>)
          HandleSetRoomFlags(s, m);
        else if constexpr (std::is_same_v<T, Message::Call>)
          HandleCall(s, m);
        else if constexpr (std::is_same_v<T, Message::Instantiate>)
          HandleInstantiate(s, m);
        else if constexpr (std::is_same_v<T, Message::Destroy>)
          HandleDestroy(s, m);
        else if constexpr (std::is_same_v<T, Message::RequestOwnership>)
          HandleRequestOwnership(s, m);
        else if constexpr (std::is_same_v<T, Message::TransferOwnership>)
          HandleTransferOwnership(s, m);
        else if constexpr (std::is_same_v<T, Message::StateUpdate>)
          HandleStateUpdate(s, m);
        else if constexpr (std::is_same_v<T, Message::Admit>)
          HandleAdmit(s, m);
        else if constexpr (std::is_same_v<T, Message::SignIn> || std::is_same_v<T, Message::SubmitScore> ||
                           std::is_same_v<T, Message::RequestTop>)
          HandleLeaderboard(s, m);
        else
          Refuse(s, type, RefuseCode::BadRequest, "not a request a client may send");
      },
      message.body);
}

// ---------------------------------------------------------------- leaderboard

template <class Request>
void RoomServer::HandleLeaderboard(ClientSession& s, const Request& m) {
  const MessageType type = Message{m}.type();
  if (!leaderboard_) return Refuse(s, type, RefuseCode::BadRequest, "the leaderboard is kept by the lobby");
  Message answer;
  if constexpr (std::is_same_v<Request, Message::SignIn>) {
    // Every sign-in of a new install makes a player: a connection gets few of them.
    if (!s.signInBucket.Take(Now())) return Refuse(s, type, RefuseCode::RateLimited, "too many sign-ins; slow down");
    answer = leaderboard_->SignIn(m);
  } else if constexpr (std::is_same_v<Request, Message::SubmitScore>) {
    answer = leaderboard_->Submit(m, Now());
  } else {
    answer = leaderboard_->Top(m, Now());
  }
  // A refusal from the leaderboard goes through Refuse, so it counts against the client like the
  // server's own.
  if (const auto* refused = answer.as<Message::Refused>()) return Refuse(s, type, refused->code, refused->reason);
  Send(s, answer);
}

// ---------------------------------------------------------------- handshake and rooms

void RoomServer::HandleHello(ClientSession& s, const Message::Hello& m) {
  if (s.welcomed) return Refuse(s, MessageType::Hello, RefuseCode::BadRequest, "already greeted");
  auto refuseAndCut = [&](RefuseCode code, std::string reason) {
    // The reason must reach the client, so the disconnect waits for the queue. dropping makes
    // OnReceive ignore what follows and keeps the handshake timeout from cutting it a second time.
    Refuse(s, MessageType::Hello, code, std::move(reason));
    s.dropping = true;
    enet_peer_disconnect_later(s.peer, uint32_t(net::DisconnectReason::Refused));
  };
  if (m.protocol != net::kProtocolVersion)
    return refuseAndCut(RefuseCode::BadProtocol, "server speaks protocol " + std::to_string(net::kProtocolVersion) +
                                                     " but client speaks " + std::to_string(m.protocol));
  if (!m.region.empty() && m.region != options_.region)
    return refuseAndCut(RefuseCode::BadRegion, "this server is region " + options_.region);
  if (m.gameVersion.size() > kMaxVersionBytes) return refuseAndCut(RefuseCode::BadRequest, "game version too long");
  s.welcomed = true;
  s.gameVersion = m.gameVersion;
  // A rate of 0 becomes 1 and 1000 becomes 120; relayBucket then spaces out the state relays sent
  // to this client at that rate.
  s.sendRate = std::clamp<uint32_t>(m.sendRate, 1, kMaxSendRate);
  s.relayBucket = TokenBucket(s.sendRate, 2);
  Send(s, Message{Message::Welcome{net::kProtocolVersion, options_.region, options_.maxMessageBytes}});
}

void RoomServer::HandleJoinRandom(ClientSession& s, const Message::JoinRandom& m) {
  if (s.room) return Refuse(s, MessageType::JoinRandom, RefuseCode::AlreadyInRoom, "leave the room first");
  if (draining_) return Refuse(s, MessageType::JoinRandom, RefuseCode::Draining, "the server is shutting down");
  if (worker_) return RedirectToLobby(s, MessageType::JoinRandom);
  if (matchmaker_)
    return Answer(s, MessageType::JoinRandom, matchmaker_->JoinRandom(s.gameVersion, m.filter, m.maxPlayers));
  // Serving alone, the first room that matches wins, provided its join message can still grow by
  // what this client brings beyond a reserved seat.
  for (auto& [name, room] : rooms_) {
    if (room->MatchesRandom(s.gameVersion, m.filter, m.maxPlayers) && JoinFits(*room, Room::JoinerBytes(s.propsBytes)))
      return EnterRoom(s, *room, false);
  }
  Refuse(s, MessageType::JoinRandom, RefuseCode::NoMatch, "no open room matches");
}

void RoomServer::HandleCreateRoom(ClientSession& s, Message::CreateRoom& m) {
  const auto type = MessageType::CreateRoom;
  if (s.room) return Refuse(s, type, RefuseCode::AlreadyInRoom, "leave the room first");
  if (draining_) return Refuse(s, type, RefuseCode::Draining, "the server is shutting down");
  if (worker_) return RedirectToLobby(s, type);
  // A lobby asks the matchmaker, as the rooms themselves are held by workers and rooms_ here knows
  // none of them.
  const auto taken = [&](const std::string& n) { return matchmaker_ ? matchmaker_->Has(n) : rooms_.count(n) > 0; };
  if ((matchmaker_ ? matchmaker_->rooms() : rooms_.size()) >= options_.maxRooms)
    return Refuse(s, type, RefuseCode::TooManyRooms, "the server is full");
  if (m.maxPlayers == 0 || m.maxPlayers > options_.maxPlayers)
    return Refuse(s, type, RefuseCode::BadRequest, "room size must be 1.." + std::to_string(options_.maxPlayers));
  size_t propsBytes = 0;
  if (!PropsFit(m.props, propsBytes))
    return Refuse(s, type, RefuseCode::PropertiesTooLarge, "room properties are too large");
  if (m.lobbyKeys.size() > kMaxLobbyKeys ||
      std::any_of(m.lobbyKeys.begin(), m.lobbyKeys.end(), [](const auto& k) { return k.size() > kMaxNameBytes; }))
    return Refuse(s, type, RefuseCode::BadRequest, "too many or too long lobby keys");
  std::string name = m.name;
  if (name.empty()) {
    // A failed draw leaves the name empty and uses up one of the four tries; the check after the
    // loop catches both failure and a last name that was taken.
    for (int attempt = 0; attempt < 4 && (name.empty() || taken(name)); ++attempt)
      name = RoomNames::Draw().value_or("");
    if (name.empty() || taken(name)) return Refuse(s, type, RefuseCode::BadName, "no room name could be drawn");
  } else if (!RoomNames::IsValid(name)) {
    return Refuse(s, type, RefuseCode::BadName, "room names are 1-64 letters, digits, - or _");
  } else if (taken(name)) {
    return Refuse(s, type, RefuseCode::RoomExists, "a room of that name exists");
  }
  // In a lobby this room serves just to measure the join message and is discarded on return; the
  // worker builds its own from the request.
  auto room = std::make_unique<Room>(name, s.gameVersion, m);
  if (!JoinFits(*room, Room::JoinerBytes(s.propsBytes)))
    return Refuse(s, type, RefuseCode::TooLarge, "a room of this size and these properties outgrows one join message");
  if (matchmaker_) return Answer(s, type, matchmaker_->Create(s.gameVersion, name, m));
  Room& ref = *room;
  rooms_.emplace(name, std::move(room));
  EnterRoom(s, ref, true);
}

void RoomServer::HandleJoinRoom(ClientSession& s, const Message::JoinRoom& m) {
  const auto type = MessageType::JoinRoom;
  if (s.room) return Refuse(s, type, RefuseCode::AlreadyInRoom, "leave the room first");
  if (worker_) return RedirectToLobby(s, type);
  if (matchmaker_) {
    if (!RoomNames::IsValid(m.name)) return Refuse(s, type, RefuseCode::UnknownRoom, "no such room");
    return Answer(s, type, matchmaker_->Join(s.gameVersion, m.name));
  }
  // A malformed name gets the same answer as an unknown one, and no lookup is made.
  const auto it = RoomNames::IsValid(m.name) ? rooms_.find(m.name) : rooms_.end();
  if (it == rooms_.end()) return Refuse(s, type, RefuseCode::UnknownRoom, "no such room");
  Room& room = *it->second;
  if (room.gameVersion() != s.gameVersion)
    return Refuse(s, type, RefuseCode::VersionMismatch, "the room plays another game version");
  if (!room.open()) return Refuse(s, type, RefuseCode::RoomClosed, "the room is closed");
  if (room.full()) return Refuse(s, type, RefuseCode::RoomFull, "the room is full");
  if (!JoinFits(room, Room::JoinerBytes(s.propsBytes)))
    return Refuse(s, type, RefuseCode::TooLarge, "the room holds more than one join message can carry");
  EnterRoom(s, room, false);
}

void RoomServer::HandleLeaveRoom(ClientSession& s) {
  if (!s.room) return Refuse(s, MessageType::LeaveRoom, RefuseCode::NotInRoom, "not in a room");
  // This may destroy the room, so nothing after it may touch one.
  LeaveRoom(s, false);
  Send(s, Message{Message::LeftRoom{}});
}

void RoomServer::RedirectToLobby(ClientSession& s, MessageType request) {
  Send(s, Message{Message::Redirect{request, "", worker_->lobbyPort, ""}});
}

template <class Decision>
void RoomServer::Answer(ClientSession& s, MessageType request, const Decision& decision) {
  // The matchmaker has either found a place, and the client is sent there, or gives a code and
  // reason that count as a refusal.
  if (decision.redirect) return Send(s, Message{*decision.redirect});
  Refuse(s, request, decision.code, decision.reason);
}

void RoomServer::TakeAdmissions() {
  if (!worker_) return;
  for (auto& a : worker_->admissions->TakeAll()) {
    // Copied out first, so the key does not depend on an admission that is being moved from in the
    // same call.
    std::string token = a.token;
    admissions_.insert_or_assign(std::move(token), std::move(a));
  }
}

void RoomServer::HandleAdmit(ClientSession& s, const Message::Admit& m) {
  const auto type = MessageType::Admit;
  if (!worker_) return Refuse(s, type, RefuseCode::BadRequest, "this server takes room requests directly");
  if (s.room) return Refuse(s, type, RefuseCode::AlreadyInRoom, "leave the room first");
  TakeAdmissions();  // the lobby posts before it redirects, so the token is here by now
  // Redis is asked just when the token did not come through this process, which keeps the round
  // trip off the local path.
  if (!admissions_.count(m.token) && worker_->redis) {
    // Sent here by another node's lobby: its admission waits in the shared directory.
    if (auto shared = RedisDirectory::TakeAdmission(*worker_->redis, m.token))
      admissions_[m.token] = std::move(*shared);
  }
  const auto it = admissions_.find(m.token);
  // One answer covers an unknown, expired or wrong-version token. A refused token is not erased
  // here; Housekeeping removes it once it has expired.
  if (it == admissions_.end() || it->second.expires < SteadyClock::now() || it->second.gameVersion != s.gameVersion)
    return Refuse(s, type, RefuseCode::NotAdmitted, "no admission for this client: expired or never given");
  // Taken out before use, so a token admits once even when AdmitInto refuses. The report below is
  // sent in that case too, so the lobby learns that the token is spent.
  const Admission admission = std::move(it->second);
  admissions_.erase(it);
  AdmitInto(s, admission);
  // After the room's listing, so that the lobby never counts the seat as free twice.
  WorkerReport used{WorkerReport::Kind::AdmissionUsed, worker_->index, {}, admission.token};
  used.listing.name = admission.room;
  worker_->reports->Post(std::move(used));
}

void RoomServer::AdmitInto(ClientSession& s, const Admission& a) {
  // Refusals name the request the client first made to the lobby. The conditions are tested again
  // because the room may have filled, closed or ended since the lobby decided.
  const auto request = a.request;
  if (a.create) {
    if (rooms_.count(a.room)) return Refuse(s, request, RefuseCode::RoomExists, "a room of that name exists");
    if (rooms_.size() >= options_.maxRooms) return Refuse(s, request, RefuseCode::TooManyRooms, "the server is full");
    auto room = std::make_unique<Room>(a.room, s.gameVersion, *a.create);
    if (!JoinFits(*room, Room::JoinerBytes(s.propsBytes)))
      return Refuse(s, request, RefuseCode::TooLarge,
                    "a room of this size and these properties outgrows one join message");
    Room& ref = *room;
    rooms_.emplace(a.room, std::move(room));
    return EnterRoom(s, ref, true);
  }
  const auto it = rooms_.find(a.room);
  if (it == rooms_.end()) return Refuse(s, request, RefuseCode::UnknownRoom, "the room has ended");
  Room& room = *it->second;
  if (!room.open()) return Refuse(s, request, RefuseCode::RoomClosed, "the room is closed");
  if (room.full()) return Refuse(s, request, RefuseCode::RoomFull, "the room is full");
  if (!JoinFits(room, Room::JoinerBytes(s.propsBytes)))
    return Refuse(s, request, RefuseCode::TooLarge, "the room holds more than one join message can carry");
  EnterRoom(s, room, false);
}

void RoomServer::Publish(const Room& room) {
  // Hands the lobby a fresh listing, so it is called after a change to members, flags or
  // properties. Without a worker_ it does nothing.
  if (worker_) worker_->reports->Post(WorkerReport{WorkerReport::Kind::Listed, worker_->index, room.Listing(), {}});
}

void RoomServer::PublishClosed(const std::string& name) {
  if (!worker_) return;
  WorkerReport closed{WorkerReport::Kind::Closed, worker_->index, {}, {}};
  closed.listing.name = name;
  worker_->reports->Post(std::move(closed));
}

bool RoomServer::PropsFit(const net::PropertyTable& table, size_t& bytes) const {
  // On this early return bytes is left as it was; callers use it after a true result.
  if (table.size() > clientLimits_.maxMap || !KeysFit(table)) return false;
  bytes = EncodedSize(table);
  return bytes <= options_.maxPropertyBytes;
}

bool RoomServer::JoinFits(const Room& room, size_t extraBytes) const {
  // extraBytes is growth beyond what the room already counts: with a limit of 65536 and JoinBytes
  // at 65000, 536 more fit and 537 do not.
  return room.JoinBytes() + extraBytes <= options_.maxMessageBytes;
}

void RoomServer::EnterRoom(ClientSession& s, Room& room, bool created) {
  // Callers have checked room, seat and size. Add comes before Snapshot so the joiner finds itself
  // in the player list, and the snapshot is queued before news of later events.
  s.room = &room;
  s.actor = room.Add(s);
  Send(s, Message{room.Snapshot(s.actor, created)});
  Broadcast(room, Message{Message::PlayerEntered{{s.actor, s.props}}}, &s);
  Publish(room);
}

void RoomServer::LeaveRoom(ClientSession& s, bool vanished) {
  Room& room = *s.room;
  const uint32_t actor = s.actor;
  // The links are cut first. Waiting states belong to the old room and must not reach the client
  // in its next one; FlushStatesOf clears the session from pendingRelay_ when it finds none.
  s.room = nullptr;
  s.actor = 0;
  s.pendingStates.clear();
  const bool masterChanged = room.Remove(actor);
  // Erasing destroys the room, so room must not be used past this block, and callers must treat
  // theirs as gone.
  if (room.empty()) {
    PublishClosed(room.name());
    rooms_.erase(room.name());
    return;
  }
  Publish(room);
  // Everything the leaver sent was relayed before this point, so its last
  // reliable messages reach the others ahead of the news that it left.
  Broadcast(room, Message{Message::PlayerLeft{actor, vanished}});
  // Collected first, since RemoveObject changes the map being walked. Ownership decides, not
  // creation: an object handed to another player outlives its creator's stay.
  std::vector<uint32_t> owned;
  for (const auto& [id, object] : room.objects())
    if (object.owner == actor) owned.push_back(id);
  for (uint32_t id : owned) {
    Broadcast(room, Message{Message::Destroyed{id}});
    room.RemoveObject(id);
  }
  if (masterChanged) Broadcast(room, Message{Message::MasterChanged{room.master()}});
}

// ---------------------------------------------------------------- properties

void RoomServer::HandleSetRoomProps(ClientSession& s, const Message::SetRoomProps& m) {
  const auto type = MessageType::SetRoomProps;
  if (!s.room) return Refuse(s, type, RefuseCode::NotInRoom, "not in a room");
  Room& room = *s.room;
  // What the lobby shows and matches on is the master's to say, like the room's flags.
  if (room.master() != s.actor &&
      std::any_of(m.props.begin(), m.props.end(), [&](const auto& kv) { return room.IsLobbyKey(kv.first); }))
    return Refuse(s, type, RefuseCode::NotMaster, "only the master may change what the lobby sees");
  // Merging into a copy leaves the room unchanged when a check below refuses.
  net::PropertyTable merged = room.props();
  net::MergeProperties(merged, m.props);
  size_t bytes = 0;
  if (!KeysFit(m.props) || !PropsFit(merged, bytes))
    return Refuse(s, type, RefuseCode::PropertiesTooLarge,
                  "room properties would be too large (at most " + std::to_string(clientLimits_.maxMap) + " keys, " +
                      std::to_string(options_.maxPropertyBytes) + " bytes)");
  // Only growth is tested, which keeps the unsigned subtraction from wrapping and lets a full room
  // still shrink its properties.
  if (bytes > room.propsBytes() && !JoinFits(room, bytes - room.propsBytes()))
    return Refuse(s, type, RefuseCode::TooLarge, "the room would hold more than one join message can carry");
  room.SetProps(std::move(merged), bytes);
  // Sends the change, not the merged table; the receivers hold the rest already.
  Broadcast(*s.room, Message{Message::RoomPropsChanged{m.props, s.room->open(), s.room->visible()}});
  if (s.room) Publish(*s.room);
}

void RoomServer::HandleSetPlayerProps(ClientSession& s, const Message::SetPlayerProps& m) {
  const auto type = MessageType::SetPlayerProps;
  // Works outside a room as well: the table stays with the session and is what the next room's
  // snapshot shows.
  net::PropertyTable merged = s.props;
  net::MergeProperties(merged, m.props);
  size_t bytes = 0;
  if (!KeysFit(m.props) || !PropsFit(merged, bytes))
    return Refuse(s, type, RefuseCode::PropertiesTooLarge,
                  "player properties would be too large (at most " + std::to_string(clientLimits_.maxMap) + " keys, " +
                      std::to_string(options_.maxPropertyBytes) + " bytes)");
  if (s.room && bytes > s.propsBytes && !JoinFits(*s.room, bytes - s.propsBytes))
    return Refuse(s, type, RefuseCode::TooLarge, "the room would hold more than one join message can carry");
  s.props = std::move(merged);
  s.propsBytes = bytes;
  if (s.room) Broadcast(*s.room, Message{Message::PlayerPropsChanged{s.actor, m.props}});
}

void RoomServer::HandleSetRoomFlags(ClientSession& s, const Message::SetRoomFlags& m) {
  const auto type = MessageType::SetRoomFlags;
  if (!s.room) return Refuse(s, type, RefuseCode::NotInRoom, "not in a room");
  if (s.room->master() != s.actor) return Refuse(s, type, RefuseCode::NotMaster, "only the master may do that");
  s.room->SetFlags(m.open, m.visible);
  Broadcast(*s.room, Message{Message::RoomPropsChanged{{}, m.open, m.visible}});
  if (s.room) Publish(*s.room);
}

// ---------------------------------------------------------------- calls and objects

void RoomServer::HandleCall(ClientSession& s, Message::Call& m) {
  const auto type = MessageType::Call;
  if (!s.room) return Refuse(s, type, RefuseCode::NotInRoom, "not in a room");
  if (m.method.empty() || m.method.size() > kMaxNameBytes)
    return Refuse(s, type, RefuseCode::BadRequest, "bad method name");
  if (m.target != net::CallTarget::All && m.target != net::CallTarget::Others)
    return Refuse(s, type, RefuseCode::BadRequest, "bad call target");
  // The sender is whoever this connection is in the room; nothing in the message says so.
  const Message relay{Message::CallRelay{s.actor, m.viewId, std::move(m.method), std::move(m.args)}};
  // With All the sender gets its own call back, in the same order relative to other reliable
  // messages as the rest of the room sees it.
  Broadcast(*s.room, relay, m.target == net::CallTarget::Others ? &s : nullptr);
}

void RoomServer::HandleInstantiate(ClientSession& s, Message::Instantiate& m) {
  const auto type = MessageType::Instantiate;
  if (!s.room) return Refuse(s, type, RefuseCode::NotInRoom, "not in a room");
  Room& room = *s.room;
  // Actor 3 may use 0x30001 to 0x3FFFF: the upper half must be its number and the lower half not
  // 0.
  auto& object = m.object;
  // Each actor allocates view ids in its own range, so ids never collide.
  if ((object.viewId >> 16) != s.actor || (object.viewId & 0xffff) == 0 || room.objects().count(object.viewId))
    return Refuse(s, type, RefuseCode::BadView, "view id is taken or not in your range");
  if (object.templateName.empty() || object.templateName.size() > kMaxNameBytes)
    return Refuse(s, type, RefuseCode::BadRequest, "bad template name");
  if (room.objects().size() >= maxObjects_) return Refuse(s, type, RefuseCode::TooManyObjects, "too many objects");
  // Whatever the client wrote here is replaced, so it cannot create an object in another player's
  // name.
  object.owner = s.actor;
  object.creator = s.actor;
  const Message created{Message::Instantiated{std::move(object)}};
  const auto bytes = net::MessageCodec::Encode(created);
  // Every object travels again in the join message of each later joiner, all in one.
  if (!JoinFits(room, Room::ObjectBytes(bytes.size())))
    return Refuse(s, type, RefuseCode::TooLarge, "the room's objects would outgrow one join message");
  const auto& record = created.as<Message::Instantiated>()->object;
  // The size of the whole Instantiated message is kept as the object's share of the join message;
  // RemoveObject later subtracts the same number.
  room.AddObject(record, bytes.size());
  Broadcast(room, created);
}

void RoomServer::HandleDestroy(ClientSession& s, const Message::Destroy& m) {
  const auto type = MessageType::Destroy;
  if (!s.room) return Refuse(s, type, RefuseCode::NotInRoom, "not in a room");
  const auto* object = s.room->FindObject(m.viewId);
  if (!object) return Refuse(s, type, RefuseCode::BadView, "no such object");
  if (object->owner != s.actor && s.room->master() != s.actor)
    return Refuse(s, type, RefuseCode::NotOwner, "only the owner or the master may destroy it");
  // object dangles from here on, so the id is taken from the request.
  s.room->RemoveObject(m.viewId);
  Broadcast(*s.room, Message{Message::Destroyed{m.viewId}});
}

void RoomServer::HandleRequestOwnership(ClientSession& s, const Message::RequestOwnership& m) {
  const auto type = MessageType::RequestOwnership;
  if (!s.room) return Refuse(s, type, RefuseCode::NotInRoom, "not in a room");
  auto* object = s.room->FindObject(m.viewId);
  if (!object) return Refuse(s, type, RefuseCode::BadView, "no such object");
  // Any member can take any object, its owner unasked; of two requests the one handled last wins.
  SetOwner(*s.room, *object, s.actor);  // takeover: granted at once
}

void RoomServer::HandleTransferOwnership(ClientSession& s, const Message::TransferOwnership& m) {
  const auto type = MessageType::TransferOwnership;
  if (!s.room) return Refuse(s, type, RefuseCode::NotInRoom, "not in a room");
  auto* object = s.room->FindObject(m.viewId);
  if (!object) return Refuse(s, type, RefuseCode::BadView, "no such object");
  if (object->owner != s.actor) return Refuse(s, type, RefuseCode::NotOwner, "only the owner may hand it on");
  const auto& members = s.room->members();
  // LeaveRoom clears objects by owner, so one given to an absent player would be left behind.
  if (std::none_of(members.begin(), members.end(), [&](const Room::Member& mem) { return mem.actor == m.actor; }))
    return Refuse(s, type, RefuseCode::BadRequest, "no such player in the room");
  SetOwner(*s.room, *object, m.actor);
}

void RoomServer::SetOwner(Room& room, Message::ObjectRecord& object, uint32_t owner) {
  object.owner = owner;
  // States from the previous owner that still wait for a receiver are stale now.
  for (const auto& member : room.members()) member.session->pendingStates.erase(object.viewId);
  Broadcast(room, Message{Message::OwnerChanged{object.viewId, owner}});
}

void RoomServer::HandleStateUpdate(ClientSession& s, Message::StateUpdate& m) {
  if (!s.room) return;  // a stream racing a leave; nothing to refuse
  const double now = Now();
  const auto& members = s.room->members();
  for (auto& item : m.items) {
    const auto* object = s.room->FindObject(item.viewId);
    if (!object || object->owner != s.actor) continue;  // only the owner streams
    for (size_t i = 0; i < members.size(); ++i) {
      if (members[i].session == &s) continue;
      // Each receiver holds one waiting state per object, so a newer one overwrites an older one
      // not yet sent: a slow receiver skips steps instead of falling behind.
      auto& pending = members[i].session->pendingStates[item.viewId];
      if (!pending.bytes.empty()) ++counters_.statesSuperseded;
      // The last receiver (the only one, in a room of two) takes the bytes themselves.
      const bool last = i + 1 == members.size() || (i + 2 == members.size() && members[i + 1].session == &s);
      // With members B, A and sender A, B is last at i = 0, because i + 2 == 2 and the entry after
      // it is the sender. The time feeds the relay delay in the stats.
      pending = {s.actor, last ? std::move(item.bytes) : item.bytes, now};
    }
  }
  for (const auto& member : members) {
    if (member.session == &s) continue;
    // Tried at once, so a receiver within its rate does not wait for the end of the pass.
    FlushStatesOf(*member.session, now);
    // What the receiver's rate holds back goes out on a later pass.
    if (!member.session->pendingStates.empty()) pendingRelay_.insert(member.session);
  }
}

void RoomServer::FlushStates(double now) {
  if (pendingRelay_.empty()) return;
  // A copy, because FlushStatesOf erases from the set while this loop runs.
  std::vector<ClientSession*> waiting(pendingRelay_.begin(), pendingRelay_.end());
  for (ClientSession* s : waiting) FlushStatesOf(*s, now);
}

void RoomServer::FlushStatesOf(ClientSession& s, double now) {
  if (s.pendingStates.empty()) {
    pendingRelay_.erase(&s);
    return;
  }
  if (!s.relayBucket.Take(now)) return;  // this client asked for a slower stream
  // Updates of several objects share a relay, but never past one message: each
  // arrived within the limit alone, and the receiver takes nothing larger.
  std::vector<Message::StateRelay> relays;
  std::map<uint32_t, std::pair<size_t, size_t>> open;  // sender -> relay index, bytes so far
  constexpr size_t kItemOverhead = 16;
  for (auto& [viewId, pending] : s.pendingStates) {
    const size_t itemBytes = pending.bytes.size() + kItemOverhead;
    auto it = open.find(pending.sender);
    // A relay has one sender, so a new one starts for another sender or when the next item would
    // not fit. With a limit of 65536, items of 40000 bytes take 40016 each: the first brings the
    // relay to 40032, the second goes into another, which becomes the open one.
    if (it == open.end() || it->second.second + itemBytes > options_.maxMessageBytes) {
      relays.push_back(Message::StateRelay{pending.sender, {}});
      it = open.insert_or_assign(pending.sender, std::pair<size_t, size_t>{relays.size() - 1, kItemOverhead}).first;
    }
    if (relayMs_.size() < kMaxRelaySamples) relayMs_.push_back(static_cast<float>((now - pending.arrivedAt) * 1000));
    relays[it->second.first].items.push_back({viewId, std::move(pending.bytes)});
    it->second.second += itemBytes;
  }
  s.pendingStates.clear();
  pendingRelay_.erase(&s);
  for (auto& relay : relays) {
    const auto bytes = net::MessageCodec::Encode(Message{std::move(relay)});
    // Flag 0 asks for unreliable, sequenced delivery, so a lost relay is not sent again. One too
    // large for a single datagram is cut into fragments, which ENet sends reliably.
    SendPacket(s, enet_packet_create(bytes.data(), bytes.size(), 0), net::kStateChannel);
  }
}

// ---------------------------------------------------------------- sending

void RoomServer::Refuse(ClientSession& s, MessageType request, RefuseCode code, std::string reason) {
  ++counters_.refused;
  ++s.refusals;
  Send(s, Message{Message::Refused{request, code, std::move(reason)}});
  // This may take the client out of its room and end that room, so a handler returns right after a
  // refusal.
  if (s.refusals > options_.abuseRefusals) Drop(s, net::DisconnectReason::Abuse);
}

void RoomServer::Drop(ClientSession& s, net::DisconnectReason reason, bool discardQueue) {
  // A second call does nothing unless it discards the queue, which lets DropTooSlow cut a client
  // whose farewell is stuck behind unsent data.
  if (s.dropping && !discardQueue) return;
  if (!s.dropping) ++counters_.dropped;
  s.dropping = true;
  // The session itself lives on until ENet reports the disconnect; only its place in the room is
  // given up now.
  if (s.room) LeaveRoom(s, true);
  enet_peer_timeout(s.peer, 0, kNoticeTimeoutMs, kNoticeTimeoutMs);
  if (discardQueue) {
    enet_peer_disconnect(s.peer, uint32_t(reason));  // empties ENet's queues for it first
    s.queuedBytes = 0;
  } else {
    // Lets queued messages, such as the refusal that explains the drop, go out first.
    enet_peer_disconnect_later(s.peer, uint32_t(reason));
  }
}

void RoomServer::Send(ClientSession& s, const Message& message) {
  const auto bytes = net::MessageCodec::Encode(message);
  SendPacket(s, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE), net::kReliableChannel);
}

void RoomServer::SendPacket(ClientSession& s, ENetPacket* packet, uint8_t channel) {
  if (!packet) return;
  const size_t bytes = packet->dataLength;
  // On success ENet owns the packet. After a failure it belongs to the caller, and a count of 0
  // shows that nothing else refers to it.
  if (enet_peer_send(s.peer, channel, packet) == 0) {
    ++counters_.messagesOut;
    NoteQueued(s, bytes);
  } else if (packet->referenceCount == 0) {
    enet_packet_destroy(packet);
  }
}

void RoomServer::NoteQueued(ClientSession& s, size_t bytes) {
  // A running sum that does not go down as data is acknowledged, so it can be too high. It is
  // cheap, and CheckQueue walks ENet's lists for the true figure once the sum passes the bound.
  s.queuedBytes += bytes;
  if (s.queuedBytes > options_.maxQueueBytes) CheckQueue(s, Now());
}

void RoomServer::CheckQueue(ClientSession& s, double now) {
  // A goodbye sent "later" still waits behind the queue, so that one is looked at too.
  if (s.peer->state != ENET_PEER_STATE_CONNECTED && s.peer->state != ENET_PEER_STATE_DISCONNECT_LATER) return;
  s.queuedBytes = PeerQueuedBytes(s.peer);
  if (s.queuedBytes <= options_.maxQueueBytes) {
    s.overQueueSince = -1;
    return;
  }
  // -1 means not over the bound. With a bound of 1 MB, 1.5 MB is borne for one second, while more
  // than 2 MB marks the client at once.
  if (s.overQueueSince < 0) s.overQueueSince = now;
  // A burst may pass the bound for a moment; staying over it, or going far past it,
  // means the client cannot take what its room sends, and it would hold the memory.
  // The drop waits for the end of the message being handled: it changes rooms that
  // the handler may still be working on.
  if (s.queuedBytes > size_t{options_.maxQueueBytes} * 2 || now - s.overQueueSince > kQueueGraceSeconds)
    tooSlow_.insert(&s);
}

void RoomServer::DropTooSlow() {
  // Taken one at a time from the front, because Drop broadcasts the departure and that may mark
  // further sessions while the loop runs.
  while (!tooSlow_.empty()) {
    ClientSession* s = *tooSlow_.begin();
    tooSlow_.erase(tooSlow_.begin());
    Drop(*s, net::DisconnectReason::TooSlow, true);
  }
}

void RoomServer::Broadcast(Room& room, const Message& message, const ClientSession* except) {
  const auto bytes = net::MessageCodec::Encode(message);
  // One packet is shared by the receivers and counted by ENet's references, so the message is
  // encoded and stored once.
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  if (!packet) return;
  // Noting the queue may drop a member and so change the room: send first, note after.
  std::vector<ClientSession*> sentTo;
  for (const auto& member : room.members()) {
    if (member.session == except) continue;
    if (enet_peer_send(member.session->peer, net::kReliableChannel, packet) == 0) {
      ++counters_.messagesOut;
      sentTo.push_back(member.session);
    }
  }
  if (packet->referenceCount == 0) enet_packet_destroy(packet);  // nobody took it
  for (ClientSession* s : sentTo) NoteQueued(*s, bytes.size());
}

// ---------------------------------------------------------------- periodic work

void RoomServer::Housekeeping(double now) {
  if (now - lastHousekeeping_ < 0.1) return;
  lastHousekeeping_ = now;
  gate_->Recount(now);
  for (auto& [peer, session] : sessions_) {
    ClientSession& s = *session;
    // Looks at queues from half the bound on, so the sum is corrected before it misleads, and the
    // grace period also ends for a client that is sent nothing new.
    if (s.queuedBytes > options_.maxQueueBytes / 2) CheckQueue(s, now);
    if (!s.welcomed && !s.dropping && now - s.connectedAt > options_.handshakeTimeoutMs / 1000.0) {
      s.dropping = true;
      enet_peer_disconnect_later(peer, uint32_t(net::DisconnectReason::HandshakeTimeout));
    }
    if (now - s.abuseWindowStart > kAbuseWindowSeconds) {
      // The window is fixed, not sliding: refusals on both sides of a reset are not added
      // together.
      s.abuseWindowStart = now;
      s.refusals = 0;
    }
  }
  if (options_.statsSeconds > 0 && now - lastStats_ >= options_.statsSeconds) PrintStats(now);
  if (worker_) {
    const auto steadyNow = SteadyClock::now();
    std::erase_if(admissions_, [&](const auto& a) { return a.second.expires < steadyNow; });
  }
  // Sets the flag and tells output_ once; the host itself keeps running here.
  if (options_.idleExitSeconds > 0 && sessions_.empty() && now - idleSince_ >= options_.idleExitSeconds &&
      !idleExpired_) {
    idleExpired_ = true;
    if (output_) output_("{\"event\":\"idle-exit\"}");
  }
}

RoomServer::Figures RoomServer::figures() const {
  // The lock lets another thread read the last finished figures while PrintStats replaces them.
  std::lock_guard lock(figuresMutex_);
  return figures_;
}

void RoomServer::PrintStats(double now) {
  const double span = std::max(1e-3, now - lastStats_);
  const Counters c = counters();
  Figures f;
  f.rooms = c.rooms;
  f.clients = c.clients;
  f.inPerSecond = (c.messagesIn - lastStatsIn_) / span;
  f.outPerSecond = (c.messagesOut - lastStatsOut_) / span;
  // The period's share of a running total; refused and dropped are printed as totals.
  f.statesSuperseded = c.statesSuperseded - lastStatsSuperseded_;
  f.queuedBytes = c.queuedBytes;
  if (!relayMs_.empty()) {
    // For 200 samples k is 198, which leaves one value above it; one sample gives k = 0.
    // nth_element puts that value in place without sorting the rest.
    const size_t k = std::min(relayMs_.size() - 1, relayMs_.size() * 99 / 100);
    std::nth_element(relayMs_.begin(), relayMs_.begin() + static_cast<std::ptrdiff_t>(k), relayMs_.end());
    f.relayP99Ms = relayMs_[k];
  }
  relayMs_.clear();
  lastStats_ = now;
  lastStatsIn_ = c.messagesIn;
  lastStatsOut_ = c.messagesOut;
  lastStatsSuperseded_ = c.statesSuperseded;
  {
    // Held just for the assignment, so a reader does not wait for the sums above.
    std::lock_guard lock(figuresMutex_);
    figures_ = f;
  }
  if (!output_) return;
  std::string role = matchmaker_ ? ",\"role\":\"lobby\"" : "";
  if (worker_) role = ",\"worker\":" + std::to_string(worker_->index);
  char line[512];
  std::snprintf(line, sizeof line,
                "{\"event\":\"stats\"%s,\"rooms\":%zu,\"clients\":%zu,\"in_per_s\":%.1f,\"out_per_s\":%.1f,"
                "\"refused\":%llu,\"dropped\":%llu,\"states_superseded\":%llu,\"queue_bytes\":%zu,"
                "\"relay_p99_ms\":%.3f}",
                role.c_str(), f.rooms, f.clients, f.inPerSecond, f.outPerSecond,
                static_cast<unsigned long long>(c.refused), static_cast<unsigned long long>(c.dropped),
                static_cast<unsigned long long>(f.statesSuperseded), f.queuedBytes, f.relayP99Ms);
  output_(line);
}

}  // namespace dd::server
