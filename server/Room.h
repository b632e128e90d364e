#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/net/protocol/Message.h"
#include "server/NodeLink.h"

namespace dd::server {

struct ClientSession;

// One room: its settings, its players in join order and its networked objects.
class Room {
 public:
  struct Member {
    uint32_t actor;
    ClientSession* session;
  };

  Room(std::string name, std::string gameVersion, const net::Message::CreateRoom& request);

  const std::string& name() const { return name_; }
  const std::string& gameVersion() const { return gameVersion_; }
  const std::vector<Member>& members() const { return members_; }
  uint32_t master() const { return master_; }
  // Actor numbers also name view id ranges (actor << 16), so they must stay below 2^16.
  bool full() const { return members_.size() >= maxPlayers_ || nextActor_ > 0xFFFF; }
  bool empty() const { return members_.empty(); }
  bool open() const { return open_; }
  bool visible() const { return visible_; }
  uint8_t maxPlayers() const { return maxPlayers_; }
  const net::PropertyTable& props() const { return props_; }
  size_t propsBytes() const { return propsBytes_; }
  bool IsLobbyKey(const std::string& key) const;
  // Replaces the properties; bytes is their encoded size, kept for JoinBytes.
  void SetProps(net::PropertyTable props, size_t bytes);

  const std::map<uint32_t, net::Message::ObjectRecord>& objects() const { return objects_; }
  net::Message::ObjectRecord* FindObject(uint32_t viewId);
  void AddObject(const net::Message::ObjectRecord& object, size_t bytes);
  void RemoveObject(uint32_t viewId);

  // An upper bound of the encoded size of the join message (Snapshot), from the sizes
  // of the room's properties, its members' properties and its objects, with a seat's
  // worth of player properties kept free for each place not yet taken, so that the
  // room's own data can never lock out an ordinary joiner.
  size_t JoinBytes() const;
  // What JoinBytes grows by when a member of these properties takes a free seat.
  static size_t JoinerBytes(size_t propsBytes) {
    return MemberBytes(propsBytes) > kSeatReserve ? MemberBytes(propsBytes) - kSeatReserve : 0;
  }
  static size_t MemberBytes(size_t propsBytes) { return propsBytes + kRecordSlack; }
  static size_t ObjectBytes(size_t recordBytes) { return recordBytes + kRecordSlack; }

  void SetFlags(bool open, bool visible) {
    open_ = open;
    visible_ = visible;
  }

  // Whether every key of a search's filter is a lobby key with that very value.
  static bool FilterMatches(const std::vector<std::string>& lobbyKeys, const net::PropertyTable& props,
                            const net::PropertyTable& filter);
  // Whether a random join with this filter and size may land here.
  bool MatchesRandom(const std::string& gameVersion, const net::PropertyTable& filter, uint8_t maxPlayers) const;

  // Adds a member and returns its actor number (the first one becomes master).
  uint32_t Add(ClientSession& session);
  // Removes a member; returns true when the master changed to someone else.
  bool Remove(uint32_t actor);

  // What the node's lobby matches searchers against.
  RoomListing Listing() const;

  // The full picture a joining client receives.
  net::Message::RoomJoined Snapshot(uint32_t forActor, bool created) const;

 private:
  // Room-wide numbers (actors, owners) are packed as small as they fit, so a record
  // may grow by a few bytes after its size was taken.
  static constexpr size_t kRecordSlack = 16;
  static constexpr size_t kSeatReserve = 512;

  std::string name_;
  std::string gameVersion_;
  uint8_t maxPlayers_;
  bool visible_;
  bool open_;
  net::PropertyTable props_;
  std::vector<std::string> lobbyKeys_;
  std::vector<Member> members_;  // join order
  uint32_t nextActor_ = 1;
  uint32_t master_ = 0;
  std::map<uint32_t, net::Message::ObjectRecord> objects_;
  std::map<uint32_t, size_t> objectBytes_;
  size_t propsBytes_ = 0;
  size_t objectBytesTotal_ = 0;
  size_t fixedBytes_ = 0;  // the join message with nothing in it
};

}  // namespace dd::server
