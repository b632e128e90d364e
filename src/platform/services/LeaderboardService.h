#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dd {

// The games leaderboard as the game sees it: a sign-in, integer scores reported to a
// board by id, and a board's top rows with the player's own. Every request gets exactly
// one answer, on the main loop and never inside the call that asked: what the service
// did, or why it did not.
class LeaderboardService {
 public:
  struct Row {
    uint32_t rank = 0;  // 1 is the best; equal scores share a rank
    std::string name;
    int64_t score = 0;
  };
  struct Table {
    std::string board;
    uint32_t players = 0;
    std::vector<Row> rows;   // best first
    std::optional<Row> own;  // the player's, once they have a score
  };
  // ok false: reason says why (no service, refused with the service's reason, lost).
  using Done = std::function<void(bool ok, const std::string& reason)>;
  using TableDone = std::function<void(std::optional<Table> table, const std::string& reason)>;

  virtual ~LeaderboardService() = default;
  // Quiet is the start-up sign-in: it uses a service that is there and brings up
  // nothing; Asked is the player's own request (opening the board), which may.
  enum class SignInMode { Quiet, Asked };
  // The name is what other players see of this one; empty: the service picks one.
  virtual void SignIn(const std::string& playerName, SignInMode mode, Done done) = 0;
  virtual bool signedIn() const = 0;
  // Answers ok only once the service has stored the score.
  virtual void ReportScore(const std::string& board, int64_t score, Done done) = 0;
  // A board is only ever loaded because the player asked for it.
  virtual void LoadTop(const std::string& board, uint32_t count, TableDone done) = 0;
};

}  // namespace dd
