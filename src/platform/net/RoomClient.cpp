/*
 * Runs one client connection to a room service over ENet and keeps a local copy of the joined
 * room, its players and its objects. Service has to be called regularly: it polls ENet, passes
 * packets through OnReceive and Handle to the callbacks, enforces the deadlines and streams owned
 * objects. A connection goes from Connecting through Handshaking to Connected once Welcome
 * arrives, and a Redirect during a room request takes the same path to another server. Requests
 * about the room and its objects are only sent; the local copy changes when the server's message
 * comes back.
 */
#include "platform/net/RoomClient.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>

#include "platform/net/protocol/EnetDatagram.h"
#include "platform/net/protocol/EnetHostOwner.h"

namespace dd::net {

namespace {

// The steady clock keeps the deadlines unaffected by changes to the system time.
double MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// How long a goodbye may take before the connection is simply dropped.
constexpr double kDisconnectGraceSeconds = 1.0;

}  // namespace

void RoomClient::HostDeleter::operator()(ENetHost* host) const { enet_host_destroy(host); }

RoomClient::RoomClient() {
  enet_initialize();
  AcceptMessagesUpTo(0);
}

// Sets the decoder's limits and ENet's packet limit together. They must agree, because
// InterceptDatagram compares against the host's value while OnReceive decodes with limits_.
void RoomClient::AcceptMessagesUpTo(uint32_t serverLimit) {
  limits_ = MessageCodec::ForServerLimit(serverLimit);
  if (host_) host_->maximumPacketSize = limits_.maxBytes;
}

// ENet calls this for a received datagram before parsing it. Being a plain function pointer, it
// finds its client through the owner attached to the host in Open.
int RoomClient::InterceptDatagram(ENetHost* host, ENetEvent*) {
  // ENet drops the fragments of a message over its packet limit and never acknowledges
  // them, so the reliable channel would stall behind it for good. Note it and let the
  // next Service end the connection with the reason instead.
  const auto scan = EnetDatagram::Scan(std::span<const uint8_t>(host->receivedData, host->receivedDataLength));
  if (scan.largestMessage <= host->maximumPacketSize) return 0;
  auto* self = HostOwner<RoomClient>(host);
  self->oversizedMessage_ = std::max<size_t>(self->oversizedMessage_, scan.largestMessage);
  return 1;  // handled: ENet never sees it
}

// The immediate goodbye is needed because no later Service call could send a queued one. The host
// has to be destroyed before ENet itself is shut down.
RoomClient::~RoomClient() {
  if (peer_) enet_peer_disconnect_now(peer_, uint32_t(DisconnectReason::ClientQuit));
  host_.reset();
  enet_deinitialize();
}

// Works only from Disconnected, so a connection that is still saying goodbye must finish first.
// Clearing handOver_ and lastRequest_ makes the coming Welcome count as a fresh arrival, not as
// the end of a move.
bool RoomClient::Connect(const Settings& settings) {
  if (state_ != State::Disconnected) return false;
  settings_ = settings;
  handOver_.reset();
  lastRequest_.reset();
  return Open(settings.host, settings.port);
}

// Shared by Connect and HandleRedirect. It replaces the ENet host and peer, and true means only
// that the attempt has started; the result arrives through Service. A numeric address is tried
// first, so that a name lookup, which can block, happens only for real host names.
bool RoomClient::Open(const std::string& hostName, uint16_t port) {
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, hostName.c_str()) != 0 &&
      enet_address_set_host(&address, hostName.c_str()) != 0)
    return false;
  address.port = port;
  if (peer_) enet_peer_disconnect_now(peer_, uint32_t(DisconnectReason::ClientQuit));
  // The peer lives in the host's memory, so the pointer is dropped before the host is replaced.
  peer_ = nullptr;
  host_.reset(enet_host_create(nullptr, 1, kChannelCount, 0, 0));
  if (!host_) return false;
  AttachHostOwner(host_.get(), this);
  host_->intercept = &RoomClient::InterceptDatagram;
  oversizedMessage_ = 0;
  // A new server's limit is unknown until its Welcome, so a limit raised for the previous server
  // must not carry over.
  AcceptMessagesUpTo(0);
  peer_ = enet_host_connect(host_.get(), &address, kChannelCount, kProtocolVersion);
  if (!peer_) {
    host_.reset();
    return false;
  }
  // Equal minimum and maximum make ENet give up after timeoutMs without acknowledgement; the 0
  // selects ENet's default for its retry limit. The ping interval is a quarter of the timeout but
  // at most 500 ms: a timeout of 1200 gives 300, one of 10000 gives 500.
  enet_peer_timeout(peer_, 0, settings_.timeoutMs, settings_.timeoutMs);
  enet_peer_ping_interval(peer_, std::min<uint32_t>(500, settings_.timeoutMs / 4));
  state_ = State::Connecting;
  // One deadline covers both connecting and the wait for Welcome. A redirect passes through here
  // again and gets a full new period.
  connectDeadline_ = MonotonicSeconds() + settings_.connectTimeoutMs / 1000.0;
  refuseReason_.clear();
  // This is the cause reported if the peer drops before the connection is made; the later stages
  // overwrite it.
  pendingCause_ = DisconnectCause::ConnectFailed;
  return true;
}

// The wording depends on handOver_, so the text has to be built before OnDisconnected clears it.
std::string RoomClient::ServerText() const {
  if (!handOver_) return "no room service answered at " + settings_.host + ":" + std::to_string(settings_.port);
  return "the room's server at " + (handOver_->host.empty() ? settings_.host : handOver_->host) + ":" +
         std::to_string(handOver_->port) + " did not answer";
}

// Only starts the goodbye. The room and the host stay until Service sees the disconnect or the
// grace period ends, and onDisconnected is called then, not from here.
void RoomClient::Disconnect() {
  if (state_ == State::Disconnected || state_ == State::Disconnecting) return;
  handOver_.reset();
  // "later" lets everything already sent reach the server before the goodbye.
  enet_peer_disconnect_later(peer_, uint32_t(DisconnectReason::ClientQuit));
  pendingCause_ = DisconnectCause::ClientQuit;
  state_ = State::Disconnecting;
  disconnectDeadline_ = MonotonicSeconds() + kDisconnectGraceSeconds;
}

// Never waits: the zero timeout makes ENet return at once. Events are drained first, then the
// failure checks run, and owned objects are streamed last, on a connection that is still wanted.
void RoomClient::Service() {
  if (!host_) return;
  ENetEvent event;
  int got = enet_host_service(host_.get(), &event, 0);
  while (got > 0 && host_) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        // The transport is up but the server has not accepted this client yet. Hello asks for
        // that, and until Welcome a drop counts as closed by the server.
        state_ = State::Handshaking;
        pendingCause_ = DisconnectCause::ServerClosed;
        Send(Message{Message::Hello{kProtocolVersion, settings_.gameVersion, settings_.region, settings_.sendRate}});
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        OnReceive(event.packet->data, event.packet->dataLength);
        // A delivered packet belongs to the receiver of the event, not to the host, so it is freed
        // here even when OnReceive has just ended the connection.
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        OnServerDisconnect(event.data);
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
    if (!host_) return;  // a callback disconnected us
    // host_ is read afresh each time round, because a redirect or a reconnect from a callback may
    // have put a new host in its place.
    got = enet_host_check_events(host_.get(), &event);
  }
  // InterceptDatagram runs inside ENet's own receive code and therefore only records the size. The
  // connection is ended here, once ENet has returned.
  if (oversizedMessage_ > 0 && peer_) {
    const auto size = oversizedMessage_;
    enet_peer_disconnect_now(peer_, uint32_t(DisconnectReason::BadData));
    OnDisconnected(DisconnectCause::BadData, "the server sent a message of " + std::to_string(size) +
                                                 " bytes, over this client's limit of " +
                                                 std::to_string(limits_.maxBytes));
    return;
  }
  if ((state_ == State::Connecting || state_ == State::Handshaking) && MonotonicSeconds() > connectDeadline_) {
    // The reset drops the peer without telling the server, which has not answered anyway. The text
    // from ServerText is built as an argument, before OnDisconnected clears the hand-over it
    // reads.
    enet_peer_reset(peer_);
    peer_ = nullptr;
    OnDisconnected(DisconnectCause::ConnectFailed,
                   ServerText() + " within " + std::to_string(settings_.connectTimeoutMs) + " ms");
    return;
  }
  // The goodbye was not confirmed in time, so the end is reported as the quit that was asked for.
  if (state_ == State::Disconnecting && MonotonicSeconds() > disconnectDeadline_) {
    enet_peer_reset(peer_);
    peer_ = nullptr;
    OnDisconnected(DisconnectCause::ClientQuit, "");
    return;
  }
  StreamTick();
  // Sends what the callbacks and StreamTick have just queued, which would otherwise wait for the
  // next Service call.
  if (host_) enet_host_flush(host_.get());
}

// Combines the server's disconnect code with what was known beforehand: pendingCause_ for the
// stage reached, and refuseReason_ from a Refused received during the handshake. A reason given by
// the server takes precedence over the general texts below.
void RoomClient::OnServerDisconnect(uint32_t data) {
  DisconnectCause cause = pendingCause_;
  std::string reason = refuseReason_;
  switch (DisconnectReason(data)) {
    case DisconnectReason::Refused:
      cause = DisconnectCause::Refused;
      break;
    case DisconnectReason::ServerFull:
      cause = DisconnectCause::Refused;
      if (reason.empty()) reason = "server full: every place on the room service is taken";
      break;
    case DisconnectReason::BadData:
    case DisconnectReason::Abuse:
      cause = DisconnectCause::BadData;
      if (reason.empty()) reason = "the room service dropped this client for what it sent";
      break;
    case DisconnectReason::TooSlow:
      cause = DisconnectCause::TooSlow;
      if (reason.empty()) reason = "the room service dropped this client for falling too far behind";
      break;
    case DisconnectReason::Unknown:
      // Without a known code, a drop after the connection was made counts as a timeout.
      // ConnectFailed, ClientQuit and Refused are kept, since they already say more.
      if (cause == DisconnectCause::ServerClosed) cause = DisconnectCause::Timeout;
      if (cause == DisconnectCause::Timeout && reason.empty()) reason = "the room service stopped answering";
      break;
    default:
      break;
  }
  peer_ = nullptr;
  if (handOver_ && reason.empty()) reason = ServerText() + " (it closed the connection)";
  OnDisconnected(cause, reason);
}

// The common end of a connection. All connection state is reset before onDisconnected runs, so
// that callback may call Connect again. Objects still get their onDestroyed through ClearRoom, but
// onLeftRoom is not called. localProps_ is kept and goes out again after the next Welcome.
void RoomClient::OnDisconnected(DisconnectCause cause, std::string reason) {
  const bool wasInRoom = room_.has_value();
  if (wasInRoom) ClearRoom();
  state_ = State::Disconnected;
  peer_ = nullptr;
  host_.reset();
  region_.clear();
  requestPending_ = false;
  handOver_.reset();
  lastRequest_.reset();
  if (callbacks_.onDisconnected) callbacks_.onDisconnected(cause, reason);
}

std::string RoomClient::RegionText() const { return IsConnected() ? region_ + "/*" : std::string(); }

uint32_t RoomClient::RoundTripMs() const { return peer_ ? peer_->roundTripTime : 0; }

// Open creates a new host, so the handle changes with a reconnect or a redirect and should not be
// kept.
int RoomClient::SocketHandle() const { return host_ ? static_cast<int>(host_->socket) : -1; }

// ---------------------------------------------------------------- sending

bool RoomClient::Send(const Message& message) {
  // True means queued, not delivered. Checking only for a peer lets Hello go out before the client
  // counts as connected, which is why the public requests test IsConnected themselves.
  if (!peer_) return false;
  const bool state = message.type() == MessageType::StateUpdate;
  const auto bytes = MessageCodec::Encode(message);
  // State updates go unreliably on their own channel: a lost one is replaced by the next, and it
  // must not hold up the reliable messages, which depend on order.
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), state ? 0 : ENET_PACKET_FLAG_RELIABLE);
  if (!packet) return false;
  if (enet_peer_send(peer_, state ? kStateChannel : kReliableChannel, packet) != 0) {
    // ENet takes over the packet only when the send succeeds; after a failure it still has to be
    // freed here.
    enet_packet_destroy(packet);
    return false;
  }
  ++messagesSent_;
  return true;
}

bool RoomClient::SendRaw(const Message& message) { return Send(message); }

bool RoomClient::SignIn(const std::string& installId, const std::string& name) {
  return IsConnected() && Send(Message{Message::SignIn{installId, name}});
}

bool RoomClient::SubmitScore(const std::string& token, const std::string& board, int64_t score) {
  return IsConnected() && Send(Message{Message::SubmitScore{token, board, score}});
}

bool RoomClient::RequestTop(const std::string& token, const std::string& board, uint32_t count) {
  return IsConnected() && Send(Message{Message::RequestTop{token, board, count}});
}

// Remembers the request so that OnWelcome can repeat it after a redirect that came without a
// token. A request that could not be sent leaves the remembered one unchanged.
bool RoomClient::SendRequest(Message message) {
  if (!Send(message)) return false;
  lastRequest_ = std::move(message);
  return true;
}

// ---------------------------------------------------------------- rooms

bool RoomClient::JoinRandomRoom(const PropertyTable& filter, uint8_t maxPlayers) {
  // One room request may be under way at a time. requestPending_ stays set through a redirect and
  // is cleared by RoomJoined, by a refusal of the request or by a disconnect.
  if (!IsConnected() || room_ || requestPending_) return false;
  requestPending_ = SendRequest(Message{Message::JoinRandom{filter, maxPlayers}});
  return requestPending_;
}

bool RoomClient::CreateRoom(const RoomOptions& o) {
  if (!IsConnected() || room_ || requestPending_) return false;
  requestPending_ =
      SendRequest(Message{Message::CreateRoom{o.name, o.maxPlayers, o.visible, o.open, o.props, o.lobbyKeys}});
  return requestPending_;
}

bool RoomClient::JoinRoom(const std::string& name) {
  if (!IsConnected() || room_ || requestPending_) return false;
  requestPending_ = SendRequest(Message{Message::JoinRoom{name}});
  return requestPending_;
}

// room_ stays in place until the server's LeftRoom arrives, so room messages are still handled
// meanwhile.
bool RoomClient::LeaveRoom() {
  if (!IsConnected() || !room_) return false;
  return Send(Message{Message::LeaveRoom{}});
}

bool RoomClient::SetRoomOpen(bool open) {
  if (!room_) return false;
  // The message carries both flags, so the one not being changed is filled in from the room's last
  // known state.
  return Send(Message{Message::SetRoomFlags{open, room_->visible}});
}

bool RoomClient::SetRoomVisible(bool visible) {
  if (!room_) return false;
  return Send(Message{Message::SetRoomFlags{room_->open, visible}});
}

bool RoomClient::SetRoomProperties(const PropertyTable& changes) {
  if (!room_) return false;
  return Send(Message{Message::SetRoomProps{changes}});
}

// The merge happens even while offline, because OnWelcome sends the whole collected table. When
// connected, only the changes are sent.
void RoomClient::SetLocalPlayerProperties(const PropertyTable& changes) {
  MergeProperties(localProps_, changes);
  if (IsConnected()) Send(Message{Message::SetPlayerProps{changes}});
}

// Follows list order and wraps round: with actors 1, 4, 7, the player after 7 is 1. A client alone
// in the room, or missing from the list, has no next player.
const RoomClient::Player* RoomClient::NextPlayer() const {
  if (!room_) return nullptr;
  const auto& players = room_->players;
  const auto self = std::find_if(players.begin(), players.end(), [&](const Player& p) { return p.actor == actor_; });
  if (self == players.end() || players.size() < 2) return nullptr;
  const auto next = std::next(self) == players.end() ? players.begin() : std::next(self);
  return &*next;
}

PropertyTable RoomClient::NextPlayerProperties() const {
  const Player* next = NextPlayer();
  return next ? next->props : PropertyTable{};
}

// The pointer leads into the players vector and does not survive a player entering or leaving.
RoomClient::Player* RoomClient::FindPlayer(uint32_t actor) {
  if (!room_) return nullptr;
  for (auto& p : room_->players)
    if (p.actor == actor) return &p;
  return nullptr;
}

void RoomClient::ClearRoom() {
  // Objects live in a room; leaving it takes them away on this client.
  auto objects = std::move(objects_);
  // A moved-from container has unspecified contents, so it is cleared explicitly. The onDestroyed
  // callbacks then find no objects left, while room_ and actor_ are still set until the loop is
  // done.
  objects_.clear();
  for (const auto& [id, object] : objects) {
    const auto t = templates_.find(object.templateName);
    if (t != templates_.end() && t->second.onDestroyed) t->second.onDestroyed(object);
  }
  room_.reset();
  actor_ = 0;
}

// ---------------------------------------------------------------- calls and objects

void RoomClient::DeclareMethod(const std::string& name, std::vector<NetValue::Kind> kinds, CallHandler handler) {
  // Declaring a name again replaces its kinds and handler, whereas RegisterTemplate keeps the
  // first entry and returns false.
  methods_[name] = Method{std::move(kinds), std::move(handler)};
}

bool RoomClient::Call(uint32_t viewId, const std::string& method, CallTarget target, std::vector<NetValue> args) {
  if (!room_) return false;
  // The arguments are not compared with any local declaration here; the receiving client does that
  // in HandleCall.
  return Send(Message{Message::Call{target, viewId, method, std::move(args)}});
}

bool RoomClient::RegisterTemplate(const std::string& name, Template behaviour) {
  if (name.empty()) return false;
  return templates_.emplace(name, std::move(behaviour)).second;
}

// Returns the new view id, or 0 on failure. The object is not in objects_ yet when this returns:
// it is added, and onCreated called, when the server's Instantiated arrives.
uint32_t RoomClient::Instantiate(const std::string& templateName, std::array<float, 3> position,
                                 std::array<float, 4> rotation, uint8_t group, std::vector<NetValue> data) {
  if (!room_ || !templates_.count(templateName)) return 0;
  // View ids of this actor are actor << 16 | serial; skip serials still in use.
  for (int tries = 0; tries < 0xffff; ++tries) {
    // Serials run from 1 to 65535 and wrap back to 1, so the loop tries each of them at most once.
    // Actor 3 with serial 1 gives 3 * 65536 + 1 = 196609.
    nextViewSerial_ = nextViewSerial_ == 0xffff ? 1 : nextViewSerial_ + 1;
    const uint32_t id = (actor_ << 16) | nextViewSerial_;
    if (objects_.count(id)) continue;
    NetObject object;
    object.viewId = id;
    object.templateName = templateName;
    object.position = position;
    object.rotation = rotation;
    object.group = group;
    // Moving is fine inside the loop, because this point is reached only on the pass that returns.
    object.data = std::move(data);
    return Send(Message{Message::Instantiate{std::move(object)}}) ? id : 0;
  }
  return 0;
}

bool RoomClient::Destroy(uint32_t viewId) {
  // Only checks that the object is known here. It stays in objects_ until the server's Destroyed
  // message removes it.
  if (!room_ || !objects_.count(viewId)) return false;
  return Send(Message{Message::Destroy{viewId}});
}

bool RoomClient::RequestOwnership(uint32_t viewId) {
  if (!room_ || !objects_.count(viewId)) return false;
  return Send(Message{Message::RequestOwnership{viewId}});
}

bool RoomClient::TransferOwnership(uint32_t viewId, uint32_t actor) {
  if (!room_ || !objects_.count(viewId)) return false;
  return Send(Message{Message::TransferOwnership{viewId, actor}});
}

const RoomClient::NetObject* RoomClient::Object(uint32_t viewId) const {
  const auto it = objects_.find(viewId);
  return it == objects_.end() ? nullptr : &it->second;
}

bool RoomClient::IsMine(uint32_t viewId) const {
  const NetObject* o = Object(viewId);
  return o && room_ && o->owner == actor_;
}

// Collects the state of the objects this client owns into one update, at most sendRate times a
// second apart from a catch-up tick. A rate of 0 is treated as 1.
void RoomClient::StreamTick() {
  if (!room_ || objects_.empty()) return;
  const double now = streamClock_ ? streamClock_() : MonotonicSeconds();
  if (now < nextStreamTick_) return;
  const double interval = 1.0 / std::max<uint32_t>(1, settings_.sendRate);
  // With an interval of 0.1 and a tick due at 5.0, running at 5.03 sets the next to 5.1, which
  // keeps the rhythm. Running at 7.0 sets it to 7.0, so one tick follows at once instead of the
  // twenty missed.
  nextStreamTick_ = std::max(nextStreamTick_ + interval, now);  // catch up without bursting
  Message::StateUpdate update;
  for (const auto& [id, object] : objects_) {
    if (object.owner != actor_) continue;
    const auto t = templates_.find(object.templateName);
    if (t == templates_.end() || !t->second.onWrite) continue;
    StreamWriter writer(&types_);
    t->second.onWrite(object, writer);
    // An onWrite that writes nothing leaves its object out, and an update without items is not
    // sent at all.
    if (!writer.empty()) update.items.push_back({id, writer.take()});
  }
  if (!update.items.empty()) Send(Message{std::move(update)});
}

// ---------------------------------------------------------------- receiving

void RoomClient::Warn(const std::string& what) {
  if (callbacks_.onWarning) callbacks_.onWarning(what);
}

void RoomClient::OnReceive(const uint8_t* data, size_t size) {
  ++messagesReceived_;
  // After a goodbye, messages still arriving are counted but not acted on, so no room callbacks
  // run while disconnecting.
  if (state_ == State::Disconnecting) return;
  auto decoded = MessageCodec::Decode(std::span<const uint8_t>(data, size), limits_);
  if (!decoded.message) {
    // A server that sends what we cannot read is not one to keep talking to.
    enet_peer_disconnect_now(peer_, uint32_t(DisconnectReason::BadData));
    OnDisconnected(DisconnectCause::BadData, "undecodable message from server: " + decoded.error);
    return;
  }
  Handle(*decoded.message);
}

// Sorts messages by stage: the handshake accepts Welcome or Refused, then come the messages valid
// outside a room, and last those that need one.
void RoomClient::Handle(const Message& message) {
  if (state_ == State::Handshaking) {
    if (const auto* w = message.as<Message::Welcome>()) {
      OnWelcome(*w);
    } else if (const auto* r = message.as<Message::Refused>()) {
      // The refusal is only stored here; OnServerDisconnect reports it when the server closes the
      // connection.
      refuseReason_ = r->reason;
      pendingCause_ = DisconnectCause::Refused;
    } else {
      Warn(std::string("unexpected ") + MessageTypeName(message.type()) + " before welcome");
    }
    return;
  }
  if (const auto* m = message.as<Message::Refused>()) return HandleRefused(*m);
  if (const auto* m = message.as<Message::Redirect>()) return HandleRedirect(*m);
  if (const auto* m = message.as<Message::RoomJoined>()) return HandleRoomJoined(*m);
  if (const auto* m = message.as<Message::SignedIn>()) {
    if (callbacks_.onSignedIn) callbacks_.onSignedIn(*m);
    return;
  }
  if (const auto* m = message.as<Message::ScoreAccepted>()) {
    if (callbacks_.onScoreAccepted) callbacks_.onScoreAccepted(*m);
    return;
  }
  if (const auto* m = message.as<Message::TopScores>()) {
    if (callbacks_.onTopScores) callbacks_.onTopScores(*m);
    return;
  }
  if (message.as<Message::LeftRoom>()) {
    if (!room_) return;
    // The room is cleared before the callback, so onLeftRoom may ask for the next room straight
    // away.
    ClearRoom();
    if (callbacks_.onLeftRoom) callbacks_.onLeftRoom();
    return;
  }
  // The branches below use room_ without testing it again, so this check has to stay ahead of
  // them.
  if (!room_) return;  // room traffic that raced our leave
  if (const auto* m = message.as<Message::PlayerEntered>()) {
    if (FindPlayer(m->player.actor)) return Warn("player entered twice");
    room_->players.push_back({m->player.actor, m->player.props});
    if (callbacks_.onPlayerEntered) callbacks_.onPlayerEntered(room_->players.back());
  } else if (const auto* m = message.as<Message::PlayerLeft>()) {
    HandlePlayerLeft(*m);
  } else if (const auto* m = message.as<Message::MasterChanged>()) {
    room_->master = m->actor;
    if (callbacks_.onMasterChanged) callbacks_.onMasterChanged(m->actor);
  } else if (const auto* m = message.as<Message::RoomPropsChanged>()) {
    // The message holds only the changed properties, which are merged into the room's table; the
    // callback receives just those changes.
    MergeProperties(room_->props, m->props);
    room_->open = m->open;
    room_->visible = m->visible;
    if (callbacks_.onRoomPropertiesChanged) callbacks_.onRoomPropertiesChanged(m->props);
  } else if (const auto* m = message.as<Message::PlayerPropsChanged>()) {
    Player* p = FindPlayer(m->actor);
    if (!p) return;
    MergeProperties(p->props, m->props);
    if (callbacks_.onPlayerPropertiesChanged) callbacks_.onPlayerPropertiesChanged(m->actor, m->props);
  } else if (const auto* m = message.as<Message::CallRelay>()) {
    HandleCall(*m);
  } else if (const auto* m = message.as<Message::Instantiated>()) {
    HandleInstantiated(*m);
  } else if (const auto* m = message.as<Message::Destroyed>()) {
    RemoveObject(m->viewId);
  } else if (const auto* m = message.as<Message::OwnerChanged>()) {
    const auto it = objects_.find(m->viewId);
    if (it == objects_.end()) return;
    it->second.owner = m->owner;
    if (callbacks_.onOwnerChanged) callbacks_.onOwnerChanged(m->viewId, m->owner);
  } else if (const auto* m = message.as<Message::StateRelay>()) {
    HandleStateRelay(*m);
  } else {
    Warn(std::string("unexpected ") + MessageTypeName(message.type()));
  }
}

void RoomClient::OnWelcome(const Message::Welcome& w) {
  state_ = State::Connected;
  region_ = w.region;
  AcceptMessagesUpTo(w.maxMessageBytes);
  // Sent ahead of the admission or repeated request on the same ordered channel, so the server has
  // the properties before this client enters a room.
  if (!localProps_.empty()) Send(Message{Message::SetPlayerProps{localProps_}});
  // Without a hand-over this is a first arrival and the game is told. After a redirect the move
  // stays invisible, and the pending room request simply goes on.
  if (!handOver_) {
    if (callbacks_.onConnectedToMaster) callbacks_.onConnectedToMaster();
    return;
  }
  // Arrived: present the admission, or ask again here when the move came without one.
  const HandOver arrived = std::move(*handOver_);
  // The move is complete, so a later disconnect must not be described as the room's server failing
  // to answer.
  handOver_.reset();
  if (!arrived.token.empty())
    Send(Message{Message::Admit{arrived.token}});
  else if (lastRequest_)
    Send(*lastRequest_);
}

void RoomClient::HandleRedirect(const Message::Redirect& m) {
  // A move makes sense only as the answer to a pending room request. The port is checked before it
  // is narrowed to 16 bits.
  if (!requestPending_ || room_ || m.port == 0 || m.port > 0xffff)
    return Warn("redirect without a room request waiting for it");
  // Set before Open, because ServerText needs it if connecting fails and OnWelcome needs it on
  // arrival. An empty host means the one from the settings, with a new port.
  handOver_ = HandOver{m.host, static_cast<uint16_t>(m.port), m.token};
  if (!Open(m.host.empty() ? settings_.host : m.host, static_cast<uint16_t>(m.port))) {
    const std::string reason = ServerText() + ": cannot connect there";
    peer_ = nullptr;
    OnDisconnected(DisconnectCause::ConnectFailed, reason);
  }
}

void RoomClient::HandleRefused(const Message::Refused& m) {
  const int code = static_cast<int>(m.code);
  // By now the first server has been left, so there is nowhere to continue the request. The
  // connection ends, and the caller has to connect again.
  if (m.request == MessageType::Admit && requestPending_) {
    // The room's server would not take us in: the request cannot be completed here.
    enet_peer_disconnect_now(peer_, uint32_t(DisconnectReason::ClientQuit));
    return OnDisconnected(DisconnectCause::Refused, "the room's server refused the admission: " + m.reason);
  }
  switch (m.request) {
    case MessageType::JoinRandom:
      // Cleared before the callback, so that a failed random join can be answered with CreateRoom
      // from inside it.
      requestPending_ = false;
      if (callbacks_.onJoinRandomFailed) callbacks_.onJoinRandomFailed(code, m.reason);
      break;
    case MessageType::JoinRoom:
      requestPending_ = false;
      if (callbacks_.onJoinRoomFailed) callbacks_.onJoinRoomFailed(code, m.reason);
      break;
    case MessageType::CreateRoom:
      requestPending_ = false;
      if (callbacks_.onCreateRoomFailed) callbacks_.onCreateRoomFailed(code, m.reason);
      break;
    default:
      break;
  }
  // Runs after the specific callback as well, and is the only notice for a refused request that
  // has no case above.
  if (callbacks_.onRefused) callbacks_.onRefused(m.request, m.code, m.reason);
}

void RoomClient::HandleRoomJoined(const Message::RoomJoined& m) {
  if (room_) return Warn("joined a room while in one");
  requestPending_ = false;
  RoomState room;
  room.name = m.name;
  room.maxPlayers = m.maxPlayers;
  room.open = m.open;
  room.visible = m.visible;
  room.master = m.master;
  room.props = m.props;
  for (const auto& p : m.players) room.players.push_back({p.actor, p.props});
  room_ = std::move(room);
  actor_ = m.actor;
  // Starts the serials over, so the first object made in this room gets serial 1. The zero below
  // makes the first stream tick due at once.
  nextViewSerial_ = 0;
  nextStreamTick_ = 0;
  if (m.created && callbacks_.onCreatedRoom) callbacks_.onCreatedRoom();
  if (callbacks_.onJoinedRoom) callbacks_.onJoinedRoom();
  // Objects already in the room come after onJoinedRoom, so their onCreated runs with the room and
  // actor_ in place.
  for (const auto& object : m.objects) HandleInstantiated(Message::Instantiated{object});
}

void RoomClient::HandlePlayerLeft(const Message::PlayerLeft& m) {
  auto& players = room_->players;
  const auto it = std::find_if(players.begin(), players.end(), [&](const Player& p) { return p.actor == m.actor; });
  if (it == players.end()) return;
  // Copied before the erase, because the callback still needs the player while the list should
  // already be without it.
  const Player gone = *it;
  players.erase(it);
  if (callbacks_.onPlayerLeft) callbacks_.onPlayerLeft(gone, m.vanished);
}

void RoomClient::HandleCall(const Message::CallRelay& m) {
  const auto it = methods_.find(m.method);
  if (it == methods_.end()) return Warn("call to undeclared method " + m.method);
  const auto& kinds = it->second.kinds;
  bool matches = kinds.size() == m.args.size();
  // The count is compared first, so indexing args stays in range. A handler can therefore rely on
  // getting exactly the kinds it was declared with.
  for (size_t i = 0; matches && i < kinds.size(); ++i) matches = m.args[i].kind() == kinds[i];
  if (!matches) return Warn("call to " + m.method + " with wrong argument types");
  it->second.handler(CallInfo{m.sender, m.viewId}, m.args);
}

// Also the way this client's own objects come into being. An object of an unknown template is not
// stored, so later messages about it find nothing and are ignored.
void RoomClient::HandleInstantiated(const Message::Instantiated& m) {
  const auto& object = m.object;
  const auto t = templates_.find(object.templateName);
  if (t == templates_.end()) return Warn("object of unknown template " + object.templateName);
  if (!objects_.emplace(object.viewId, object).second) return Warn("object created twice");
  if (t->second.onCreated) t->second.onCreated(objects_.at(object.viewId));
}

void RoomClient::RemoveObject(uint32_t viewId) {
  const auto it = objects_.find(viewId);
  if (it == objects_.end()) return;
  // Taken out of the map before the callback, so that looking up the id from onDestroyed already
  // gives null.
  const NetObject object = std::move(it->second);
  objects_.erase(it);
  const auto t = templates_.find(object.templateName);
  if (t != templates_.end() && t->second.onDestroyed) t->second.onDestroyed(object);
}

void RoomClient::HandleStateRelay(const Message::StateRelay& m) {
  for (const auto& item : m.items) {
    // Items are judged one by one, so an unknown or stale object does not cost the others their
    // update. Objects owned by this client are skipped too, as their state comes from here.
    const auto it = objects_.find(item.viewId);
    // Updates from an owner we no longer know as owner are stale: skip them.
    if (it == objects_.end() || it->second.owner != m.sender || it->second.owner == actor_) continue;
    const auto t = templates_.find(it->second.templateName);
    if (t == templates_.end() || !t->second.onRead) continue;
    StreamReader reader(item.bytes, &types_);
    t->second.onRead(it->second, reader, m.sender);
  }
}

}  // namespace dd::net
