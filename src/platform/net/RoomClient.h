#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/protocol/CustomTypeRegistry.h"
#include "platform/net/protocol/Message.h"
#include "platform/net/protocol/MessageCodec.h"
#include "platform/net/protocol/NetValue.h"
#include "platform/net/protocol/StreamReader.h"
#include "platform/net/protocol/StreamWriter.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetEvent ENetEvent;

namespace dd::net {

// The game's connection to the room service. Everything happens inside Service(),
// which the game's main loop calls once a frame (also while paused, since online
// matches never pause): network traffic, the state stream and every callback run
// on that caller's thread, never anywhere else.
//
// A room service may answer a room request with a redirect to the server that holds
// the room; the client moves there on its own, presents the admission it was given
// and carries on as if nothing happened. A move that fails ends in onDisconnected
// with the reason, like any failed connect.
class RoomClient {
 public:
  struct Settings {
    std::string host = "127.0.0.1";
    uint16_t port = 0;
    std::string gameVersion;           // clients of different versions never meet
    std::string region;                // empty: whatever region the server is
    uint32_t sendRate = 20;            // state stream updates a second, both ways
    uint32_t timeoutMs = 5000;         // a silent server counts as gone after this
    uint32_t connectTimeoutMs = 3000;  // connect plus handshake; ENet alone would wait longer
  };
  enum class State { Disconnected, Connecting, Handshaking, Connected, Disconnecting };
  // Refused also covers a full server; TooSlow is a server dropping a client that fell
  // behind; BadData is either end finding the other's bytes unusable.
  enum class DisconnectCause { ClientQuit, ConnectFailed, Refused, Timeout, ServerClosed, BadData, TooSlow };
  struct Player {
    uint32_t actor = 0;
    PropertyTable props;
  };
  struct RoomOptions {
    std::string name;  // empty: the server draws one
    uint8_t maxPlayers = 2;
    bool visible = true;
    bool open = true;
    PropertyTable props;
    std::vector<std::string> lobbyKeys;  // props a random join matches on
  };
  struct RoomState {
    std::string name;
    uint8_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    uint32_t master = 0;
    PropertyTable props;
    std::vector<Player> players;  // join order
  };
  using NetObject = Message::ObjectRecord;
  struct CallInfo {
    uint32_t sender = 0;  // stamped by the server
    uint32_t viewId = 0;
  };
  using CallHandler = std::function<void(const CallInfo&, const std::vector<NetValue>&)>;
  // What a client does with objects made from one template.
  struct Template {
    std::function<void(const NetObject&)> onCreated;
    std::function<void(const NetObject&)> onDestroyed;
    // On the owner, at the stream rate; writing nothing sends nothing.
    std::function<void(const NetObject&, StreamWriter&)> onWrite;
    // On the others, for each update that arrives.
    std::function<void(const NetObject&, StreamReader&, uint32_t sender)> onRead;
  };
  struct Callbacks {
    std::function<void()> onConnectedToMaster;
    std::function<void()> onCreatedRoom;
    std::function<void()> onJoinedRoom;
    std::function<void(int code, const std::string& message)> onJoinRoomFailed;
    std::function<void(int code, const std::string& message)> onJoinRandomFailed;
    std::function<void(int code, const std::string& message)> onCreateRoomFailed;
    std::function<void()> onLeftRoom;
    std::function<void(const Player&)> onPlayerEntered;
    std::function<void(const Player&, bool vanished)> onPlayerLeft;
    std::function<void(uint32_t actor)> onMasterChanged;
    std::function<void(const PropertyTable& changed)> onRoomPropertiesChanged;
    std::function<void(uint32_t actor, const PropertyTable& changed)> onPlayerPropertiesChanged;
    std::function<void(uint32_t viewId, uint32_t owner)> onOwnerChanged;
    // Any request the server refused, besides the join callbacks above.
    std::function<void(MessageType request, RefuseCode code, const std::string& reason)> onRefused;
    std::function<void(DisconnectCause cause, const std::string& reason)> onDisconnected;
    // Something from the server this client could not use (unknown method, template...).
    std::function<void(const std::string& what)> onWarning;
    // The leaderboard's answers; its refusals arrive through onRefused.
    std::function<void(const Message::SignedIn&)> onSignedIn;
    std::function<void(const Message::ScoreAccepted&)> onScoreAccepted;
    std::function<void(const Message::TopScores&)> onTopScores;
  };

  RoomClient();
  ~RoomClient();
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;

  Callbacks& callbacks() { return callbacks_; }

  // Starts connecting; the outcome arrives in onConnectedToMaster or onDisconnected.
  bool Connect(const Settings& settings);
  void Disconnect();
  // Runs the network and delivers callbacks; call once a frame.
  void Service();

  // A move to the room's server counts as connected: the game asked for nothing new.
  State state() const { return handOver_ ? State::Connected : state_; }
  bool IsConnected() const { return state() == State::Connected; }
  bool InRoom() const { return room_.has_value(); }
  // The region as "name/*", empty when not connected.
  std::string RegionText() const;
  uint32_t RoundTripMs() const;
  // The UDP socket under the connection, -1 when there is none; it changes when the client
  // moves to another server. For a caller that waits on many clients at once (the load
  // test): a client needs its Service only when this has data or its stream is due.
  int SocketHandle() const;

  // Rooms. Each returns false when it cannot be asked now (not connected, in a room...).
  bool JoinRandomRoom(const PropertyTable& filter, uint8_t maxPlayers);
  bool CreateRoom(const RoomOptions& options);
  bool JoinRoom(const std::string& name);
  bool LeaveRoom();
  bool SetRoomOpen(bool open);
  bool SetRoomVisible(bool visible);
  bool SetRoomProperties(const PropertyTable& changes);
  // Allowed at any time; kept across rooms and seen by the room on joining.
  void SetLocalPlayerProperties(const PropertyTable& changes);
  const PropertyTable& LocalPlayerProperties() const { return localProps_; }

  const RoomState* Room() const { return room_ ? &*room_ : nullptr; }
  uint32_t LocalActor() const { return actor_; }
  bool IsMasterClient() const { return room_ && room_->master == actor_; }
  // The player after the local one in join order (wrapping), if any.
  const Player* NextPlayer() const;
  PropertyTable NextPlayerProperties() const;

  // Calls by method name. Only declared methods run, and only with matching kinds.
  void DeclareMethod(const std::string& name, std::vector<NetValue::Kind> kinds, CallHandler handler);
  bool Call(uint32_t viewId, const std::string& method, CallTarget target, std::vector<NetValue> args);

  // Networked objects. Instantiate returns the new view id (0 when refused locally);
  // the object exists on every client, this one too, once the server relays it.
  bool RegisterTemplate(const std::string& name, Template behaviour);
  uint32_t Instantiate(const std::string& templateName, std::array<float, 3> position, std::array<float, 4> rotation,
                       uint8_t group = 0, std::vector<NetValue> data = {});
  bool Destroy(uint32_t viewId);
  bool RequestOwnership(uint32_t viewId);
  bool TransferOwnership(uint32_t viewId, uint32_t actor);
  const NetObject* Object(uint32_t viewId) const;
  const std::map<uint32_t, NetObject>& Objects() const { return objects_; }
  bool IsMine(uint32_t viewId) const;

  CustomTypeRegistry& types() { return types_; }
  bool RegisterType(uint8_t code, CustomTypeRegistry::Writer writer, CustomTypeRegistry::Reader reader) {
    return types_.Register(code, std::move(writer), std::move(reader));
  }

  // The leaderboard of the service this client is connected to. Each returns false
  // when it cannot be asked now (not connected).
  bool SignIn(const std::string& installId, const std::string& name);
  bool SubmitScore(const std::string& token, const std::string& board, int64_t score);
  bool RequestTop(const std::string& token, const std::string& board, uint32_t count);

  // Sends a message as is; for tools and tests that speak the protocol directly.
  bool SendRaw(const Message& message);

  // Paces the state stream by this clock (seconds) instead of the monotonic one, so a
  // test that steps games exactly streams on the same updates every run.
  void SetStreamClock(std::function<double()> seconds) { streamClock_ = std::move(seconds); }
  // Messages handed to the network and taken from it since this client was made: a
  // test stepping client and service in lock step waits until the service's counts
  // match them.
  uint64_t messagesSent() const { return messagesSent_; }
  uint64_t messagesReceived() const { return messagesReceived_; }

 private:
  struct HostDeleter {
    void operator()(ENetHost* host) const;
  };
  struct Method {
    std::vector<NetValue::Kind> kinds;
    CallHandler handler;
  };

  struct HandOver {
    std::string host;
    uint16_t port = 0;
    std::string token;
  };
  bool Send(const Message& message);
  // Sends a room request and keeps it, to ask again after a move without a token.
  bool SendRequest(Message message);
  // Opens a connection to a room service, leaving any earlier one without a word.
  bool Open(const std::string& host, uint16_t port);
  void HandleRedirect(const Message::Redirect& m);
  void OnWelcome(const Message::Welcome& w);
  std::string ServerText() const;
  void AcceptMessagesUpTo(uint32_t serverLimit);
  void OnReceive(const uint8_t* data, size_t size);
  void OnServerDisconnect(uint32_t data);
  // Runs on every datagram before ENet does; remembers messages too large for us.
  static int InterceptDatagram(ENetHost* host, ENetEvent* event);
  void OnDisconnected(DisconnectCause cause, std::string reason);
  void Handle(const Message& message);
  void HandleRefused(const Message::Refused& m);
  void HandleRoomJoined(const Message::RoomJoined& m);
  void HandlePlayerLeft(const Message::PlayerLeft& m);
  void HandleCall(const Message::CallRelay& m);
  void HandleInstantiated(const Message::Instantiated& m);
  void RemoveObject(uint32_t viewId);
  void HandleStateRelay(const Message::StateRelay& m);
  void ClearRoom();
  void StreamTick();
  void Warn(const std::string& what);
  Player* FindPlayer(uint32_t actor);

  Callbacks callbacks_;
  Settings settings_;
  State state_ = State::Disconnected;
  std::unique_ptr<ENetHost, HostDeleter> host_;
  ENetPeer* peer_ = nullptr;
  std::string region_;
  std::string refuseReason_;
  DisconnectCause pendingCause_ = DisconnectCause::ServerClosed;
  double disconnectDeadline_ = 0;
  double connectDeadline_ = 0;
  double nextStreamTick_ = 0;
  MessageCodec::Limits limits_;
  size_t oversizedMessage_ = 0;  // length of a message ENet would have thrown away
  std::function<double()> streamClock_;
  uint64_t messagesSent_ = 0;
  uint64_t messagesReceived_ = 0;
  PropertyTable localProps_;
  std::optional<RoomState> room_;
  uint32_t actor_ = 0;
  bool requestPending_ = false;  // a join/create awaiting its answer
  std::optional<Message> lastRequest_;
  std::optional<HandOver> handOver_;  // moving to the room's server
  uint16_t nextViewSerial_ = 0;
  std::map<uint32_t, NetObject> objects_;
  std::map<std::string, Method> methods_;
  std::map<std::string, Template> templates_;
  CustomTypeRegistry types_;
};

}  // namespace dd::net
