#include "server/RedisBoardStore.h"

#include <charconv>

#include "server/RedisLink.h"

namespace dd::server {

namespace {

std::string BoardKey(const std::string& board) { return "dd:board:" + board; }

// KEYS: none (a player's keys follow from its id). ARGV: install id, name, fresh token.
constexpr const char* kSignInScript = R"lua(
local id = redis.call('GET', 'dd:install:' .. ARGV[1])
if not id then
  id = tostring(redis.call('INCR', 'dd:players:next'))
  redis.call('SET', 'dd:install:' .. ARGV[1], id)
  redis.call('SET', 'dd:token:' .. ARGV[3], id)
  redis.call('HSET', 'dd:player:' .. id, 'token', ARGV[3])
end
redis.call('HSET', 'dd:player:' .. id, 'name', ARGV[2])
return {id, redis.call('HGET', 'dd:player:' .. id, 'token')}
)lua";

// KEYS: token key. Answers the player's id and name, or nothing.
constexpr const char* kPlayerScript = R"lua(
local id = redis.call('GET', KEYS[1])
if not id then return {} end
return {id, redis.call('HGET', 'dd:player:' .. id, 'name') or ''}
)lua";

// KEYS: board. ARGV: player id, score. A lower score never replaces a higher one.
constexpr const char* kSubmitScript = R"lua(
local best = redis.call('ZSCORE', KEYS[1], ARGV[1])
if (not best) or tonumber(ARGV[2]) > tonumber(best) then
  redis.call('ZADD', KEYS[1], ARGV[2], ARGV[1])
  best = ARGV[2]
end
return {best, redis.call('ZCOUNT', KEYS[1], '(' .. best, '+inf') + 1}
)lua";

// KEYS: board. ARGV: count, player id. Answers the board's size, the asker's score and
// rank (empty texts when none), then score and name of each row, best first.
constexpr const char* kTopScript = R"lua(
local out = {redis.call('ZCARD', KEYS[1]), '', ''}
local own = redis.call('ZSCORE', KEYS[1], ARGV[2])
if own then
  out[2] = own
  out[3] = tostring(redis.call('ZCOUNT', KEYS[1], '(' .. own, '+inf') + 1)
end
local top = redis.call('ZREVRANGE', KEYS[1], 0, tonumber(ARGV[1]) - 1, 'WITHSCORES')
for i = 1, #top, 2 do
  out[#out + 1] = top[i + 1]
  out[#out + 1] = redis.call('HGET', 'dd:player:' .. top[i], 'name') or ''
end
return out
)lua";

// Redis keeps scores as doubles and prints whole ones without a fraction; the range
// check keeps every score below 2^53, where doubles are exact.
std::optional<int64_t> WholeNumber(const RedisLink::Reply& r) {
  if (r.kind == RedisLink::Reply::Kind::Integer) return r.integer;
  int64_t v = 0;
  const auto [ptr, ec] = std::from_chars(r.text.data(), r.text.data() + r.text.size(), v);
  if (ec != std::errc() || ptr != r.text.data() + r.text.size()) return std::nullopt;
  return v;
}

bool IsArray(const std::optional<RedisLink::Reply>& r) { return r && r->kind == RedisLink::Reply::Kind::Array; }

}  // namespace

std::optional<BoardStore::SignedIn> RedisBoardStore::SignIn(const std::string& installId, const std::string& name,
                                                            const std::string& freshToken) {
  const auto r = link_.Script(kSignInScript, {}, {installId, name, freshToken});
  if (!IsArray(r) || r->items.size() != 2) return std::nullopt;
  return SignedIn{r->items[1].text, {r->items[0].text, name}};
}

std::optional<BoardStore::Player> RedisBoardStore::PlayerOf(const std::string& token) {
  const auto r = link_.Script(kPlayerScript, {"dd:token:" + token}, {});
  if (!IsArray(r)) return std::nullopt;
  if (r->items.size() != 2) return Player{};
  return Player{r->items[0].text, r->items[1].text};
}

std::optional<BoardStore::Standing> RedisBoardStore::Submit(const std::string& board, const std::string& playerId,
                                                            int64_t score) {
  const auto r = link_.Script(kSubmitScript, {BoardKey(board)}, {playerId, std::to_string(score)});
  if (!IsArray(r) || r->items.size() != 2) return std::nullopt;
  const auto best = WholeNumber(r->items[0]);
  const auto rank = WholeNumber(r->items[1]);
  if (!best || !rank) return std::nullopt;
  return Standing{*best, static_cast<uint32_t>(*rank)};
}

std::optional<BoardStore::Table> RedisBoardStore::Top(const std::string& board, uint32_t count,
                                                      const std::string& playerId) {
  const auto r = link_.Script(kTopScript, {BoardKey(board)}, {std::to_string(count), playerId});
  if (!IsArray(r) || r->items.size() < 3 || (r->items.size() - 3) % 2 != 0) return std::nullopt;
  Table table;
  const auto players = WholeNumber(r->items[0]);
  if (!players) return std::nullopt;
  table.players = static_cast<uint32_t>(*players);
  for (size_t i = 3; i + 1 < r->items.size(); i += 2) {
    const auto score = WholeNumber(r->items[i]);
    if (!score) return std::nullopt;
    table.rows.push_back({0, r->items[i + 1].text, *score});
  }
  RankFromTop(table.rows);
  if (!r->items[1].text.empty()) {
    const auto own = WholeNumber(r->items[1]);
    const auto rank = WholeNumber(r->items[2]);
    if (!own || !rank) return std::nullopt;
    table.own = Row{static_cast<uint32_t>(*rank), {}, *own};
  }
  return table;
}

}  // namespace dd::server
