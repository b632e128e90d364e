/*
 * Keeps one room's members, properties and objects, and a running account of how large its join
 * message would be. The server measures an object or property table once and passes the size in;
 * SetProps, AddObject and RemoveObject keep the totals in step, so JoinBytes can answer without
 * encoding anything. Add and Remove also maintain the master. The member entries point to sessions
 * the room does not own, so a session must be removed before it is destroyed.
 */
#include "server/Room.h"

#include <algorithm>

#include "platform/net/protocol/MessageCodec.h"
#include "server/ClientSession.h"

namespace dd::server {

Room::Room(std::string name, std::string gameVersion, const net::Message::CreateRoom& request)
    : name_(std::move(name)),
      gameVersion_(std::move(gameVersion)),
      maxPlayers_(request.maxPlayers),
      visible_(request.visible),
      open_(request.open),
      props_(request.props),
      lobbyKeys_(request.lobbyKeys) {
  // A create request may carry Nil values meaning "unset"; they are not properties.
  std::erase_if(props_, [](const auto& kv) { return kv.second.isNil(); });
  propsBytes_ = net::MessageCodec::Encode(net::Message{net::Message::SetRoomProps{props_}}).size();
  // Measures what is left of a join message without properties and players: name, lobby keys,
  // flags and numbers.
  auto empty = Snapshot(0, true);
  empty.props.clear();
  empty.players.clear();
  fixedBytes_ = net::MessageCodec::Encode(net::Message{std::move(empty)}).size() + kRecordSlack;
}

bool Room::IsLobbyKey(const std::string& key) const {
  return std::find(lobbyKeys_.begin(), lobbyKeys_.end(), key) != lobbyKeys_.end();
}

void Room::SetProps(net::PropertyTable props, size_t bytes) {
  props_ = std::move(props);
  propsBytes_ = bytes;
}

net::Message::ObjectRecord* Room::FindObject(uint32_t viewId) {
  const auto it = objects_.find(viewId);
  return it == objects_.end() ? nullptr : &it->second;
}

void Room::AddObject(const net::Message::ObjectRecord& object, size_t bytes) {
  // A second record under the same id replaces the first; without this its bytes would be counted
  // twice.
  RemoveObject(object.viewId);
  objects_[object.viewId] = object;
  objectBytes_[object.viewId] = bytes;
  objectBytesTotal_ += bytes;
}

void Room::RemoveObject(uint32_t viewId) {
  const auto it = objectBytes_.find(viewId);
  if (it == objectBytes_.end()) return;
  objectBytesTotal_ -= it->second;
  objectBytes_.erase(it);
  objects_.erase(viewId);
}

size_t Room::JoinBytes() const {
  // ObjectBytes(0) is the slack alone, 16 bytes for each object.
  size_t bytes = fixedBytes_ + propsBytes_ + objectBytesTotal_ + ObjectBytes(0) * objects_.size();
  for (const auto& m : members_) bytes += MemberBytes(m.session->propsBytes);
  // Guards the unsigned subtraction. Two members in a room for four leave 2 * 512 = 1024 bytes
  // reserved.
  const size_t freeSeats = members_.size() < maxPlayers_ ? maxPlayers_ - members_.size() : 0;
  return bytes + freeSeats * kSeatReserve;
}

bool Room::MatchesRandom(const std::string& gameVersion, const net::PropertyTable& filter, uint8_t maxPlayers) const {
  if (gameVersion != gameVersion_ || !visible_ || !open_ || full()) return false;
  if (maxPlayers != 0 && maxPlayers != maxPlayers_) return false;
  return FilterMatches(lobbyKeys_, props_, filter);
}

bool Room::FilterMatches(const std::vector<std::string>& lobbyKeys, const net::PropertyTable& props,
                         const net::PropertyTable& filter) {
  for (const auto& [key, value] : filter) {
    // Only lobby-visible properties take part in matching.
    if (std::find(lobbyKeys.begin(), lobbyKeys.end(), key) == lobbyKeys.end()) return false;
    const auto it = props.find(key);
    // An absent key fails like a differing value; an empty filter matches.
    if (it == props.end() || !(it->second == value)) return false;
  }
  return true;
}

uint32_t Room::Add(ClientSession& session) {
  // Numbers rise and are not reused, so a late message about a departed actor cannot mean a
  // newcomer.
  const uint32_t actor = nextActor_++;
  members_.push_back({actor, &session});
  if (master_ == 0) master_ = actor;
  return actor;
}

bool Room::Remove(uint32_t actor) {
  std::erase_if(members_, [&](const Member& m) { return m.actor == actor; });
  if (actor != master_) return false;
  master_ = 0;
  // The lowest number is the member who joined earliest; 0 stays when the room is empty, and then
  // no change is reported.
  for (const auto& m : members_)
    if (master_ == 0 || m.actor < master_) master_ = m.actor;
  return master_ != 0;
}

RoomListing Room::Listing() const {
  RoomListing l{name_, gameVersion_, maxPlayers_, static_cast<uint32_t>(members_.size()),
                open_, visible_,     {},          lobbyKeys_};
  for (const auto& key : lobbyKeys_) {
    const auto it = props_.find(key);
    if (it != props_.end()) l.props[key] = it->second;
  }
  return l;
}

net::Message::RoomJoined Room::Snapshot(uint32_t forActor, bool created) const {
  net::Message::RoomJoined joined;
  joined.name = name_;
  joined.created = created;
  joined.actor = forActor;
  joined.master = master_;
  joined.maxPlayers = maxPlayers_;
  joined.open = open_;
  joined.visible = visible_;
  joined.props = props_;
  joined.lobbyKeys = lobbyKeys_;
  // Includes the joiner itself when Add has run before.
  for (const auto& m : members_) joined.players.push_back({m.actor, m.session->props});
  for (const auto& [id, object] : objects_) joined.objects.push_back(object);
  return joined;
}

}  // namespace dd::server
