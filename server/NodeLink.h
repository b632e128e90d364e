#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/protocol/Message.h"
#include "server/Mailbox.h"

namespace dd::server {

class RedisLink;

using SteadyClock = std::chrono::steady_clock;

// What the lobby hands a worker before it redirects a client there: the client that
// shows this token may create or join this one room, until the token expires.
struct Admission {
  std::string token;
  net::MessageType request = net::MessageType::JoinRandom;  // refusals answer in its terms
  std::string room;
  std::optional<net::Message::CreateRoom> create;  // set: the room is to be made
  std::string gameVersion;
  SteadyClock::time_point expires;
};

// What the lobby needs of a room to match searchers to it.
struct RoomListing {
  std::string name;
  std::string gameVersion;
  uint8_t maxPlayers = 0;
  uint32_t members = 0;
  bool open = true;
  bool visible = true;
  net::PropertyTable props;  // only the lobby keys
  std::vector<std::string> lobbyKeys;
};

// A worker's news for its lobby.
struct WorkerReport {
  enum class Kind { Listed, Closed, AdmissionUsed };
  Kind kind = Kind::Listed;
  size_t worker = 0;
  RoomListing listing;  // Listed; Closed uses its name only
  std::string token;    // AdmissionUsed
};

// How a room server in worker role reaches the rest of its node.
struct WorkerLink {
  size_t index = 0;
  Mailbox<Admission>* admissions = nullptr;
  Mailbox<WorkerReport>* reports = nullptr;
  uint16_t lobbyPort = 0;
  RedisLink* redis = nullptr;  // admissions for clients another node sent here; this thread's own
};

}  // namespace dd::server
