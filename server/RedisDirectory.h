#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/NodeLink.h"
#include "server/RedisLink.h"

namespace dd::server {

// The room directory of all nodes, kept in Redis: which nodes live (a key each that a
// heartbeat renews), every listed room with the node and worker holding it, the rooms
// of each game version with a free seat, the seats handed to searchers not yet
// arrived, and admissions for clients sent to another node. Seats and names are
// claimed by Lua scripts, which Redis runs whole, so two nodes never hand out one seat.
class RedisDirectory {
 public:
  struct Place {
    std::string host;   // public host of the node
    uint16_t port = 0;  // its worker's port
    std::string node;
  };
  // A seat claimed for a searcher, or why none was.
  struct Claim {
    std::optional<Place> place;
    std::string room;
    std::string token;
    net::RefuseCode code = net::RefuseCode::NoMatch;
  };

  RedisDirectory(RedisLink& link, std::string nodeId, std::string publicHost, double expirySeconds);

  bool up() const { return link_.up(); }
  enum class BeatResult { Failed, Known, Unknown };
  // Renews the node's key. Unknown: Redis had no such key, because it restarted or the
  // node fell silent past the expiry, so every room of the node must be listed again.
  BeatResult Beat(uint16_t lobbyPort);
  // Renews the names held for rooms of the node not made yet and the listings of its
  // rooms; returns the rooms to be listed whole (see List), or nothing when Redis did
  // not answer.
  std::optional<std::vector<std::string>> Renew(const std::vector<std::string>& held,
                                                const std::vector<std::string>& names);
  // Lists or relists a room of one of this node's workers, renewing its expiry; a room
  // a restarted Redis lost comes back this way.
  bool List(const RoomListing& listing, uint16_t workerPort);
  // The same for many rooms in one round trip, as each heartbeat does for the node's own.
  bool ListAll(const std::vector<std::pair<const RoomListing*, uint16_t>>& rooms);
  void Unlist(const std::string& name);
  // Takes a name for a room this node is about to make; false when another has it.
  std::optional<bool> ClaimName(const std::string& name);
  Claim ClaimRandom(const std::string& gameVersion, const net::PropertyTable& filter, uint8_t maxPlayers,
                    const std::string& token);
  Claim ClaimByName(const std::string& gameVersion, const std::string& name, const std::string& token);
  void ReleaseSeat(const std::string& room, const std::string& token);
  // For a client sent to another node's worker: that worker takes it from here.
  bool StoreAdmission(const Admission& admission);
  static std::optional<Admission> TakeAdmission(RedisLink& link, const std::string& token);

  static std::string RoomKey(const std::string& name) { return "dd:room:" + name; }
  static std::string NodeKey(const std::string& id) { return "dd:node:" + id; }

 private:
  Claim ClaimSeat(const std::string& gameVersion, const std::string& name, const std::string& token);
  std::string ExpiryMs() const;
  std::vector<std::string> ListCommand(const RoomListing& listing, uint16_t workerPort) const;

  RedisLink& link_;
  std::string nodeId_;
  std::string publicHost_;
  double expirySeconds_;
  double admissionSeconds_ = 15;
};

}  // namespace dd::server
