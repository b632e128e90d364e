#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dd::server {

// Where the leaderboard keeps its players and their best scores. Every call answers
// nothing when the store cannot be reached, so the service can refuse with a reason
// instead of guessing. Ranks count the players with a strictly better score, plus one:
// players of one score share a rank.
class BoardStore {
 public:
  struct Player {
    std::string id;
    std::string name;
  };
  struct SignedIn {
    std::string token;
    Player player;
  };
  struct Standing {
    int64_t best = 0;
    uint32_t rank = 0;
  };
  struct Row {
    uint32_t rank = 0;
    std::string name;
    int64_t score = 0;
  };
  struct Table {
    uint32_t players = 0;
    std::vector<Row> rows;   // best first
    std::optional<Row> own;  // the asker's, when they have a score
  };

  virtual ~BoardStore() = default;
  // The player of this install, made on its first sign-in with freshToken as its token;
  // a later sign-in renames the player and keeps the token it was given first.
  virtual std::optional<SignedIn> SignIn(const std::string& installId, const std::string& name,
                                         const std::string& freshToken) = 0;
  // The player a token belongs to; an empty id when no player has it.
  virtual std::optional<Player> PlayerOf(const std::string& token) = 0;
  // Keeps the better of the stored score and this one.
  virtual std::optional<Standing> Submit(const std::string& board, const std::string& playerId, int64_t score) = 0;
  virtual std::optional<Table> Top(const std::string& board, uint32_t count, const std::string& playerId) = 0;
};

// Competition ranks for rows sorted best first, starting at the top of the board.
inline void RankFromTop(std::vector<BoardStore::Row>& rows) {
  for (size_t i = 0; i < rows.size(); ++i)
    rows[i].rank = i > 0 && rows[i].score == rows[i - 1].score ? rows[i - 1].rank : static_cast<uint32_t>(i + 1);
}

}  // namespace dd::server
