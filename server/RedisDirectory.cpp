#include "server/RedisDirectory.h"

#include <chrono>

#include "platform/net/protocol/MessageCodec.h"
#include "server/Room.h"

namespace dd::server {

using net::Message;
using net::RefuseCode;

namespace {

std::string SeatsKey(const std::string& name) { return "dd:seats:" + name; }
std::string OpenKey(const std::string& version) { return "dd:open:" + version; }
std::string AdmitKey(const std::string& token) { return "dd:admit:" + token; }

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string Bytes(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }
std::span<const uint8_t> Span(const std::string& s) {
  return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// KEYS: room, seats, open set. ARGV: node, host, port, version, max, members, open,
// visible, listing, now ms, expiry ms, name.
// The open set is scored by the time the listing expires, so that the rooms of a node
// that died stop being offered together with their keys, without anyone removing them.
constexpr const char* kListScript = R"lua(
redis.call('HSET', KEYS[1], 'node', ARGV[1], 'host', ARGV[2], 'port', ARGV[3], 'version', ARGV[4],
           'max', ARGV[5], 'members', ARGV[6], 'open', ARGV[7], 'visible', ARGV[8], 'listing', ARGV[9])
redis.call('PEXPIRE', KEYS[1], ARGV[11])
redis.call('ZREMRANGEBYSCORE', KEYS[2], '-inf', ARGV[10])
local taken = tonumber(ARGV[6]) + redis.call('ZCARD', KEYS[2])
if ARGV[7] == '1' and ARGV[8] == '1' and taken < tonumber(ARGV[5]) then
  redis.call('ZADD', KEYS[3], tonumber(ARGV[10]) + tonumber(ARGV[11]), ARGV[12])
else
  redis.call('ZREM', KEYS[3], ARGV[12])
end
return 1
)lua";

// KEYS: open set. ARGV: now ms, how many. Forgets the open rooms whose listing expired
// and returns up to that many others at random, each name followed by its listing.
constexpr const char* kOffersScript = R"lua(
redis.call('ZREMRANGEBYSCORE', KEYS[1], '-inf', ARGV[1])
local names = redis.call('ZRANDMEMBER', KEYS[1], ARGV[2])
local out = {}
for _, name in ipairs(names) do
  local listing = redis.call('HGET', 'dd:room:' .. name, 'listing')
  if listing then
    out[#out + 1] = name
    out[#out + 1] = listing
  else
    redis.call('ZREM', KEYS[1], name)
  end
end
return out
)lua";

// ARGV: now ms, expiry ms, node, the count of held names, those names, then the names of
// this node's rooms. Renews the holds on names whose creator is on the way (as long as
// they are still this node's) and each room's listing where nothing about it changed,
// and returns the rooms that need listing whole: those Redis lost, and those whose
// handed-out seats ran out unused, which may open them again. A beat thus costs one
// script, not one per room, and a dead node's holds go with its rooms.
constexpr const char* kRenewScript = R"lua(
local stale = {}
local untilMs = tonumber(ARGV[1]) + tonumber(ARGV[2])
local held = tonumber(ARGV[4])
for i = 5, 4 + held do
  local room = 'dd:room:' .. ARGV[i]
  if redis.call('HGET', room, 'node') == ARGV[3] then redis.call('PEXPIRE', room, ARGV[2]) end
end
for i = 5 + held, #ARGV do
  local room = 'dd:room:' .. ARGV[i]
  local version = redis.call('HGET', room, 'version')
  if not version or redis.call('ZREMRANGEBYSCORE', 'dd:seats:' .. ARGV[i], '-inf', ARGV[1]) > 0 then
    stale[#stale + 1] = ARGV[i]
  else
    redis.call('PEXPIRE', room, ARGV[2])
    redis.call('ZADD', 'dd:open:' .. version, 'XX', untilMs, ARGV[i])
  end
end
return stale
)lua";

// KEYS: room, seats, open set. ARGV: token, now ms, until ms, version, expiry ms, name.
// 1: seat claimed; 0: full; -1: no such room; -2: other version; -3: closed or not ready.
constexpr const char* kClaimScript = R"lua(
if redis.call('HEXISTS', KEYS[1], 'members') == 0 then
  redis.call('ZREM', KEYS[3], ARGV[6])
  return -1
end
if redis.call('HGET', KEYS[1], 'version') ~= ARGV[4] then return -2 end
if redis.call('HGET', KEYS[1], 'open') ~= '1' then return -3 end
redis.call('ZREMRANGEBYSCORE', KEYS[2], '-inf', ARGV[2])
local taken = tonumber(redis.call('HGET', KEYS[1], 'members')) + redis.call('ZCARD', KEYS[2])
local max = tonumber(redis.call('HGET', KEYS[1], 'max'))
if taken >= max then
  redis.call('ZREM', KEYS[3], ARGV[6])
  return 0
end
redis.call('ZADD', KEYS[2], ARGV[3], ARGV[1])
redis.call('PEXPIRE', KEYS[2], ARGV[5])
if taken + 1 >= max then redis.call('ZREM', KEYS[3], ARGV[6]) end
return 1
)lua";

// KEYS: room. ARGV: node, expiry ms. A name nobody holds becomes this node's.
constexpr const char* kNameScript = R"lua(
if redis.call('HSETNX', KEYS[1], 'node', ARGV[1]) == 0 then return 0 end
redis.call('PEXPIRE', KEYS[1], ARGV[2])
return 1
)lua";

}  // namespace

RedisDirectory::RedisDirectory(RedisLink& link, std::string nodeId, std::string publicHost, double expirySeconds)
    : link_(link), nodeId_(std::move(nodeId)), publicHost_(std::move(publicHost)), expirySeconds_(expirySeconds) {}

std::string RedisDirectory::ExpiryMs() const { return std::to_string(static_cast<long long>(expirySeconds_ * 1000)); }

RedisDirectory::BeatResult RedisDirectory::Beat(uint16_t lobbyPort) {
  const auto r =
      link_.Run({"SET", NodeKey(nodeId_), publicHost_ + ":" + std::to_string(lobbyPort), "PX", ExpiryMs(), "GET"});
  if (!r || r->isError()) return BeatResult::Failed;
  return r->kind == RedisLink::Reply::Kind::Nil ? BeatResult::Unknown : BeatResult::Known;
}

std::optional<std::vector<std::string>> RedisDirectory::Renew(const std::vector<std::string>& held,
                                                              const std::vector<std::string>& names) {
  std::vector<std::string> args{std::to_string(NowMs()), ExpiryMs(), nodeId_, std::to_string(held.size())};
  args.insert(args.end(), held.begin(), held.end());
  args.insert(args.end(), names.begin(), names.end());
  const auto r = link_.Script(kRenewScript, {}, args);
  if (!r || r->kind != RedisLink::Reply::Kind::Array) return std::nullopt;
  std::vector<std::string> stale;
  for (const auto& item : r->items) stale.push_back(item.text);
  return stale;
}

std::vector<std::string> RedisDirectory::ListCommand(const RoomListing& l, uint16_t workerPort) const {
  const Message listing{Message::CreateRoom{l.name, l.maxPlayers, l.visible, l.open, l.props, l.lobbyKeys}};
  return RedisLink::ScriptCommand(
      kListScript, {RoomKey(l.name), SeatsKey(l.name), OpenKey(l.gameVersion)},
      {nodeId_, publicHost_, std::to_string(workerPort), l.gameVersion, std::to_string(l.maxPlayers),
       std::to_string(l.members), l.open ? "1" : "0", l.visible ? "1" : "0", Bytes(net::MessageCodec::Encode(listing)),
       std::to_string(NowMs()), ExpiryMs(), l.name});
}

bool RedisDirectory::List(const RoomListing& l, uint16_t workerPort) {
  const auto r = link_.Run(ListCommand(l, workerPort));
  return r && !r->isError();
}

bool RedisDirectory::ListAll(const std::vector<std::pair<const RoomListing*, uint16_t>>& rooms) {
  std::vector<std::vector<std::string>> commands;
  commands.reserve(rooms.size());
  for (const auto& [listing, port] : rooms) commands.push_back(ListCommand(*listing, port));
  return commands.empty() || link_.RunAll(commands).has_value();
}

void RedisDirectory::Unlist(const std::string& name) {
  const auto version = link_.Run({"HGET", RoomKey(name), "version"});
  link_.Run({"DEL", RoomKey(name), SeatsKey(name)});
  if (version && version->kind == RedisLink::Reply::Kind::String) link_.Run({"ZREM", OpenKey(version->text), name});
}

std::optional<bool> RedisDirectory::ClaimName(const std::string& name) {
  // Held for one expiry at a time: the heartbeats renew it while the creator is on the
  // way, and then the room's listing does.
  const auto r = link_.Script(kNameScript, {RoomKey(name)}, {nodeId_, ExpiryMs()});
  if (!r || r->isError()) return std::nullopt;
  return r->integer == 1;
}

RedisDirectory::Claim RedisDirectory::ClaimSeat(const std::string& gameVersion, const std::string& name,
                                                const std::string& token) {
  Claim c;
  c.room = name;
  c.token = token;
  const long long now = NowMs();
  const auto r = link_.Script(
      kClaimScript, {RoomKey(name), SeatsKey(name), OpenKey(gameVersion)},
      {token, std::to_string(now), std::to_string(now + static_cast<long long>(admissionSeconds_ * 1000)), gameVersion,
       std::to_string(static_cast<long long>((admissionSeconds_ + expirySeconds_) * 1000)), name});
  if (!r || r->isError()) {
    c.code = RefuseCode::Unavailable;
    return c;
  }
  switch (r->integer) {
    case 1: {
      const auto where = link_.Run({"HMGET", RoomKey(name), "host", "port", "node"});
      if (!where || where->items.size() != 3 || where->items[1].kind != RedisLink::Reply::Kind::String) {
        c.code = RefuseCode::Unavailable;
        return c;
      }
      c.place =
          Place{where->items[0].text, static_cast<uint16_t>(std::stoi(where->items[1].text)), where->items[2].text};
      return c;
    }
    case 0:
      c.code = RefuseCode::RoomFull;
      return c;
    case -2:
      c.code = RefuseCode::VersionMismatch;
      return c;
    case -3:
      c.code = RefuseCode::RoomClosed;
      return c;
    default:
      c.code = RefuseCode::UnknownRoom;
      return c;
  }
}

RedisDirectory::Claim RedisDirectory::ClaimByName(const std::string& gameVersion, const std::string& name,
                                                  const std::string& token) {
  return ClaimSeat(gameVersion, name, token);
}

RedisDirectory::Claim RedisDirectory::ClaimRandom(const std::string& gameVersion, const net::PropertyTable& filter,
                                                  uint8_t maxPlayers, const std::string& token) {
  Claim none;
  const auto offers = link_.Script(kOffersScript, {OpenKey(gameVersion)}, {std::to_string(NowMs()), "64"});
  if (!offers || offers->isError()) {
    none.code = RefuseCode::Unavailable;
    return none;
  }
  const auto& items = offers->items;
  for (size_t i = 0; i + 1 < items.size(); i += 2) {
    const auto decoded = net::MessageCodec::Decode(Span(items[i + 1].text));
    const auto* l = decoded.message ? decoded.message->as<Message::CreateRoom>() : nullptr;
    if (!l || (maxPlayers != 0 && maxPlayers != l->maxPlayers) || !l->visible) continue;
    if (!Room::FilterMatches(l->lobbyKeys, l->props, filter)) continue;
    Claim c = ClaimSeat(gameVersion, items[i].text, token);
    if (c.place || c.code == RefuseCode::Unavailable) return c;
  }
  none.code = RefuseCode::NoMatch;
  return none;
}

void RedisDirectory::ReleaseSeat(const std::string& room, const std::string& token) {
  link_.Run({"ZREM", SeatsKey(room), token});
}

bool RedisDirectory::StoreAdmission(const Admission& a) {
  // request type, version, then the request itself as the protocol encodes it
  std::string blob(1, static_cast<char>(a.request));
  blob += static_cast<char>(a.gameVersion.size());
  blob += a.gameVersion;
  const Message request = a.create ? Message{*a.create} : Message{Message::JoinRoom{a.room}};
  blob += Bytes(net::MessageCodec::Encode(request));
  const auto r = link_.Run(
      {"SET", AdmitKey(a.token), blob, "PX", std::to_string(static_cast<long long>(admissionSeconds_ * 1000))});
  return r && !r->isError();
}

std::optional<Admission> RedisDirectory::TakeAdmission(RedisLink& link, const std::string& token) {
  if (token.empty() || token.size() > 64) return std::nullopt;
  const auto r = link.Run({"GETDEL", AdmitKey(token)});
  if (!r || r->kind != RedisLink::Reply::Kind::String || r->text.size() < 2) return std::nullopt;
  const std::string& blob = r->text;
  const size_t versionBytes = static_cast<uint8_t>(blob[1]);
  if (blob.size() < 2 + versionBytes) return std::nullopt;
  Admission a;
  a.token = token;
  a.request = static_cast<net::MessageType>(blob[0]);
  a.gameVersion = blob.substr(2, versionBytes);
  a.expires = SteadyClock::now() + std::chrono::seconds(1);
  const auto decoded = net::MessageCodec::Decode(Span(blob.substr(2 + versionBytes)));
  if (!decoded.message) return std::nullopt;
  if (const auto* create = decoded.message->as<Message::CreateRoom>()) {
    a.room = create->name;
    a.create = *create;
  } else if (const auto* join = decoded.message->as<Message::JoinRoom>()) {
    a.room = join->name;
  } else {
    return std::nullopt;
  }
  return a;
}

}  // namespace dd::server
