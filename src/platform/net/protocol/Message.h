#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/net/protocol/NetValue.h"

namespace dd::net {

// Bumped whenever the encoding of any message changes; peers must agree exactly.
inline constexpr uint32_t kProtocolVersion = 3;

// ENet channels: everything ordered and reliable on one channel keeps one sender's
// calls, objects and properties in the order they were sent.
inline constexpr uint8_t kReliableChannel = 0;
inline constexpr uint8_t kStateChannel = 1;
inline constexpr uint8_t kChannelCount = 2;

enum class MessageType : uint8_t {
  // client -> server
  Hello = 1,
  JoinRandom = 2,
  CreateRoom = 3,
  JoinRoom = 4,
  LeaveRoom = 5,
  SetRoomProps = 6,
  SetPlayerProps = 7,
  SetRoomFlags = 8,
  Call = 9,
  Instantiate = 10,
  Destroy = 11,
  RequestOwnership = 12,
  TransferOwnership = 13,
  StateUpdate = 14,
  Admit = 15,
  SignIn = 16,
  SubmitScore = 17,
  RequestTop = 18,
  // server -> client
  Welcome = 64,
  Refused = 65,
  RoomJoined = 66,
  LeftRoom = 67,
  PlayerEntered = 68,
  PlayerLeft = 69,
  MasterChanged = 70,
  RoomPropsChanged = 71,
  PlayerPropsChanged = 72,
  CallRelay = 73,
  Instantiated = 74,
  Destroyed = 75,
  OwnerChanged = 76,
  StateRelay = 77,
  Redirect = 78,
  SignedIn = 79,
  ScoreAccepted = 80,
  TopScores = 81,
};

// Carried in ENet's disconnect data so that the other side knows why it was cut.
enum class DisconnectReason : uint32_t {
  Unknown = 0,  // also what a timeout reports
  ClientQuit = 1,
  Refused = 2,  // handshake refused; the Refused message says why
  BadData = 3,  // bytes that do not decode
  Abuse = 4,    // sustained refusals
  Shutdown = 5,
  HandshakeTimeout = 6,
  ServerFull = 7,  // every client slot is taken; try again later
  TooSlow = 8,     // fell so far behind that its queue of messages outgrew its bound
};

enum class CallTarget : uint8_t { All = 0, Others = 1 };

// Why the server refused a request; travels with a readable reason.
enum class RefuseCode : uint16_t {
  BadProtocol = 1,
  BadRegion = 2,
  NotReady = 3,
  TooLarge = 4,
  RateLimited = 5,
  NoMatch = 6,
  RoomFull = 7,
  RoomClosed = 8,
  UnknownRoom = 9,
  RoomExists = 10,
  TooManyRooms = 11,
  BadName = 12,
  NotInRoom = 13,
  AlreadyInRoom = 14,
  PropertiesTooLarge = 15,
  NotMaster = 16,
  BadView = 17,
  NotOwner = 18,
  TooManyObjects = 19,
  BadRequest = 20,
  VersionMismatch = 21,
  NotAdmitted = 22,    // a room server's door without the lobby's admission
  Draining = 23,       // the server is shutting down: no new rooms
  Unavailable = 24,    // the room directory cannot be reached just now
  UnknownBoard = 25,   // no leaderboard of that id on this service
  BadScore = 26,       // outside the board's range
  UnknownPlayer = 27,  // a player token the service never gave out
};

// The bodies of every message of the protocol, one nested record each. They sit in
// a base of Message so that they are complete before Message's variant is formed.
struct MessageBodies {
  struct Hello {
    uint32_t protocol = kProtocolVersion;
    std::string gameVersion;
    std::string region;      // empty: whatever region this server is
    uint32_t sendRate = 20;  // state updates per second this client wants to receive
  };
  struct JoinRandom {
    PropertyTable filter;
    uint8_t maxPlayers = 0;  // 0: any size
  };
  struct CreateRoom {
    std::string name;  // empty: the server names it
    uint8_t maxPlayers = 2;
    bool visible = true;
    bool open = true;
    PropertyTable props;
    std::vector<std::string> lobbyKeys;  // the props a random join may match on
  };
  struct JoinRoom {
    std::string name;
  };
  struct LeaveRoom {};
  struct SetRoomProps {
    PropertyTable props;
  };
  struct SetPlayerProps {
    PropertyTable props;
  };
  struct SetRoomFlags {
    bool open = true;
    bool visible = true;
  };
  struct Call {
    CallTarget target = CallTarget::All;
    uint32_t viewId = 0;
    std::string method;
    std::vector<NetValue> args;
  };
  struct ObjectRecord {
    uint32_t viewId = 0;
    uint32_t owner = 0;
    uint32_t creator = 0;
    std::string templateName;
    std::array<float, 3> position{};
    std::array<float, 4> rotation{0, 0, 0, 1};
    uint8_t group = 0;
    std::vector<NetValue> data;
  };
  struct Instantiate {
    ObjectRecord object;  // owner and creator are set by the server
  };
  struct Destroy {
    uint32_t viewId = 0;
  };
  struct RequestOwnership {
    uint32_t viewId = 0;
  };
  struct TransferOwnership {
    uint32_t viewId = 0;
    uint32_t actor = 0;
  };
  struct StateItem {
    uint32_t viewId = 0;
    std::vector<uint8_t> bytes;
  };
  struct StateUpdate {
    std::vector<StateItem> items;
  };
  // Presents the lobby's admission at the room server it redirected to.
  struct Admit {
    std::string token;
  };
  // The leaderboard: a player signs in once per install and is known by the token
  // from then on; the install id stays on the player's machine.
  struct SignIn {
    std::string installId;
    std::string name;
  };
  struct SubmitScore {
    std::string token;
    std::string board;
    int64_t score = 0;
  };
  struct RequestTop {
    std::string token;
    std::string board;
    uint32_t count = 20;
  };

  struct Welcome {
    uint32_t protocol = kProtocolVersion;
    std::string region;
    uint32_t maxMessageBytes = 0;
  };
  struct Refused {
    MessageType request = MessageType::Hello;
    RefuseCode code = RefuseCode::BadRequest;
    std::string reason;
  };
  struct PlayerRecord {
    uint32_t actor = 0;
    PropertyTable props;
  };
  struct RoomJoined {
    std::string name;
    bool created = false;
    uint32_t actor = 0;
    uint32_t master = 0;
    uint8_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    PropertyTable props;
    std::vector<std::string> lobbyKeys;
    std::vector<PlayerRecord> players;  // join order, the joiner last
    std::vector<ObjectRecord> objects;
  };
  struct LeftRoom {};
  struct PlayerEntered {
    PlayerRecord player;
  };
  struct PlayerLeft {
    uint32_t actor = 0;
    bool vanished = false;  // timed out rather than left
  };
  struct MasterChanged {
    uint32_t actor = 0;
  };
  struct RoomPropsChanged {
    PropertyTable props;
    bool open = true;
    bool visible = true;
  };
  struct PlayerPropsChanged {
    uint32_t actor = 0;
    PropertyTable props;
  };
  struct CallRelay {
    uint32_t sender = 0;
    uint32_t viewId = 0;
    std::string method;
    std::vector<NetValue> args;
  };
  struct Instantiated {
    ObjectRecord object;
  };
  struct Destroyed {
    uint32_t viewId = 0;
  };
  struct OwnerChanged {
    uint32_t viewId = 0;
    uint32_t owner = 0;
  };
  struct StateRelay {
    uint32_t sender = 0;
    std::vector<StateItem> items;
  };
  // The answer to a room request that another server of the same service handles:
  // connect there and present the token, or, without a token, ask there again.
  struct Redirect {
    MessageType request = MessageType::JoinRandom;
    std::string host;  // empty: the host this client is connected to
    uint32_t port = 0;
    std::string token;
  };
  struct SignedIn {
    std::string token;
    std::string name;  // as the service keeps it
  };
  // Rank 1 is the best; players of one score share a rank.
  struct BoardRow {
    uint32_t rank = 0;
    std::string name;
    int64_t score = 0;
  };
  // The submission is stored; best is the player's best on the board, new or kept.
  struct ScoreAccepted {
    std::string board;
    int64_t score = 0;
    int64_t best = 0;
    uint32_t rank = 0;
  };
  struct TopScores {
    std::string board;
    uint32_t players = 0;  // on the whole board
    std::vector<BoardRow> rows;
    std::vector<BoardRow> own;  // the asker's row; empty until they have a score
  };
};

struct Message : MessageBodies {
  // Alternatives are listed in the order of MessageType within each direction.
  using Body =
      std::variant<Hello, JoinRandom, CreateRoom, JoinRoom, LeaveRoom, SetRoomProps, SetPlayerProps, SetRoomFlags, Call,
                   Instantiate, Destroy, RequestOwnership, TransferOwnership, StateUpdate, Admit, SignIn, SubmitScore,
                   RequestTop, Welcome, Refused, RoomJoined, LeftRoom, PlayerEntered, PlayerLeft, MasterChanged,
                   RoomPropsChanged, PlayerPropsChanged, CallRelay, Instantiated, Destroyed, OwnerChanged, StateRelay,
                   Redirect, SignedIn, ScoreAccepted, TopScores>;

  Body body;

  Message() = default;
  template <class T>
  requires std::is_constructible_v<Body, T&&> Message(T&& b) : body(std::forward<T>(b)) {}

  MessageType type() const;
  // The variant index of a wire type byte, or nothing for an unknown type.
  static std::optional<size_t> IndexOf(uint64_t wireType);
  template <class T>
  const T* as() const {
    return std::get_if<T>(&body);
  }
};

const char* MessageTypeName(MessageType type);

}  // namespace dd::net
