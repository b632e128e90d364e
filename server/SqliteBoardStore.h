#pragma once

#include <map>
#include <memory>
#include <string>

#include "server/BoardRanks.h"
#include "server/BoardStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace dd::server {

// The leaderboard in one SQLite file of the server's data folder (or in memory for a
// server without one). Written in WAL mode, so a submission is on disk when it is
// acknowledged and the boards survive a restart of the server. Ranks come from a tree
// of each board's scores kept beside the file, so one server holds the file at a time
// (a lock file next to it says which).
class SqliteBoardStore : public BoardStore {
 public:
  // path ":memory:" keeps the boards for this process only. Nothing when the file
  // cannot be opened or is not a leaderboard; error says why.
  static std::unique_ptr<SqliteBoardStore> Open(const std::string& path, std::string& error);
  ~SqliteBoardStore() override;

  std::optional<SignedIn> SignIn(const std::string& installId, const std::string& name,
                                 const std::string& freshToken) override;
  std::optional<Player> PlayerOf(const std::string& token) override;
  std::optional<Standing> Submit(const std::string& board, const std::string& playerId, int64_t score) override;
  std::optional<Table> Top(const std::string& board, uint32_t count, const std::string& playerId) override;

 private:
  struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;
  SqliteBoardStore(sqlite3* db, int lockFd) : db_(db), lockFd_(lockFd) {}
  bool Prepare(std::string& error);
  std::optional<int64_t> ScoreOf(const std::string& board, int64_t player);
  // The board's ranks, read from the file on first use.
  BoardRanks* RanksOf(const std::string& board);
  bool Exec(const char* sql);

  sqlite3* db_;
  int lockFd_;
  Statement findInstall_, insertPlayer_, rename_, findToken_, findScore_, insertScore_, raiseScore_, allScores_, top_;
  std::map<std::string, std::unique_ptr<BoardRanks>> ranks_;
};

}  // namespace dd::server
