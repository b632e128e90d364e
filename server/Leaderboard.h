#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/protocol/Message.h"
#include "server/BoardStore.h"
#include "server/ServerOptions.h"
#include "server/TokenBucket.h"

namespace dd::server {

// The service's leaderboards: checks every request (a known board, a score within its
// range, a token the service gave out, the player's own pace) before the store sees
// it, so whatever is refused leaves the boards as they were. Each request gets one
// answer: the result, or a refusal with its reason.
class Leaderboard {
 public:
  using Board = ServerOptions::Board;
  static constexpr uint32_t kMaxRows = 100;
  struct Limits {
    double rate = 2;    // submissions and queries a second per player, on average
    double burst = 10;  // at once above the average
  };

  Leaderboard(std::vector<Board> boards, std::unique_ptr<BoardStore> store, Limits limits);
  Leaderboard(std::vector<Board> boards, std::unique_ptr<BoardStore> store)
      : Leaderboard(std::move(boards), std::move(store), Limits{}) {}

  // Each answers the reply message: its result or a Refused.
  net::Message SignIn(const net::Message::SignIn& m);
  net::Message Submit(const net::Message::SubmitScore& m, double now);
  net::Message Top(const net::Message::RequestTop& m, double now);

  // Install ids are drawn by the game: long enough not to be guessed, in a plain alphabet.
  static bool IsInstallId(const std::string& id);
  // What other players may be shown: 1..32 bytes of UTF-8 without control characters.
  static bool IsPlayerName(const std::string& name);

 private:
  const Board* FindBoard(const std::string& id) const;
  // The player behind a token, or the refusal to send instead.
  std::optional<BoardStore::Player> Player(const std::string& token, net::MessageType request,
                                           std::optional<net::Message>& refusal);
  bool TakeToken(const std::string& playerId, double now);

  std::vector<Board> boards_;
  std::unique_ptr<BoardStore> store_;
  Limits limits_;
  std::unordered_map<std::string, TokenBucket> buckets_;  // by player id
};

}  // namespace dd::server
