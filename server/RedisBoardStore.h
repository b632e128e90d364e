#pragma once

#include <string>

#include "server/BoardStore.h"

namespace dd::server {

class RedisLink;

// The leaderboard in Redis, shared by every node of the service: a sorted set per
// board (member: player id, score: the best), a hash per player and the maps from
// install and token to player. The best-score rule, the sign-in's get-or-make and the
// rank are Lua scripts, which Redis runs whole, so two nodes taking submissions of one
// player at once never lower a best.
class RedisBoardStore : public BoardStore {
 public:
  explicit RedisBoardStore(RedisLink& link) : link_(link) {}

  std::optional<SignedIn> SignIn(const std::string& installId, const std::string& name,
                                 const std::string& freshToken) override;
  std::optional<Player> PlayerOf(const std::string& token) override;
  std::optional<Standing> Submit(const std::string& board, const std::string& playerId, int64_t score) override;
  std::optional<Table> Top(const std::string& board, uint32_t count, const std::string& playerId) override;

 private:
  RedisLink& link_;
};

}  // namespace dd::server
