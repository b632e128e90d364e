/*
 * Keeps players and their best scores in SQLite and answers rank questions from an in-memory
 * BoardRanks per board. Open takes the lock file, opens the database, creates the tables and
 * prepares the statements, in that order, and the destructor undoes it in reverse. Each operation
 * then borrows a prepared statement, binds it, steps it and lets a Reset guard give it back. An
 * empty optional from the public operations means failure, not "not found". Submit writes the file
 * first and the ranks second, so the two stay in agreement when a write fails.
 */
#include "server/SqliteBoardStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace dd::server {

namespace {

// Runs on each open, hence IF NOT EXISTS. The unique install gives an installation one player, and
// the integer primary key is the rowid that SignIn reads back as the player's id. The index
// follows the sort order of the top_ query, so the best rows can be read without sorting the
// board.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players(
  id INTEGER PRIMARY KEY,
  install TEXT NOT NULL UNIQUE,
  token TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS scores(
  board TEXT NOT NULL,
  player INTEGER NOT NULL,
  score INTEGER NOT NULL,
  PRIMARY KEY(board, player)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS scores_by_rank ON scores(board, score DESC, player);
)sql";

// Player ids travel as decimal text outside this class. The whole text must be a number, so an
// empty id or "12x" gives nothing.
std::optional<int64_t> ParseId(const std::string& id) {
  int64_t v = 0;
  const auto [ptr, ec] = std::from_chars(id.data(), id.data() + id.size(), v);
  if (ec != std::errc() || ptr != id.data() + id.size()) return std::nullopt;
  return v;
}

void Bind(sqlite3_stmt* s, int i, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string need not outlive the call.
  // Parameters count from 1, while the columns read back count from 0.
  sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string Column(sqlite3_stmt* s, int i) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
  // The text is copied because SQLite's pointer dies with the next step or reset. A NULL column
  // becomes an empty string.
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

// Runs a statement to its first row (true) or its end (false); an error is nothing.
std::optional<bool> Step(sqlite3_stmt* s) {
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return std::nullopt;
}

// Resets a statement when the caller is done with it, whatever path it leaves by.
struct Reset {
  sqlite3_stmt* s;
  ~Reset() {
    // Until it is reset, a statement left on a row keeps its read transaction open. The result can
    // be ignored, as it only repeats an error Step has already reported.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
  }
};

}  // namespace

void SqliteBoardStore::StatementDeleter::operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }

std::unique_ptr<SqliteBoardStore> SqliteBoardStore::Open(const std::string& path, std::string& error) {
  int lock = -1;
  if (path != ":memory:") {
    const std::string lockPath = path + ".lock";
    lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // LOCK_NB makes a second server fail at once instead of waiting. The lock belongs to the open
    // descriptor, so it goes when that is closed or the process ends, and a leftover lock file
    // blocks nobody.
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
      error = "the leaderboard " + path + " is held by another server (" + std::strerror(errno) + ")";
      if (lock >= 0) ::close(lock);
      return nullptr;
    }
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    error = "cannot open the leaderboard " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    // SQLite usually hands out a handle even when opening fails, and it must be closed; closing
    // null does nothing.
    sqlite3_close(db);
    if (lock >= 0) ::close(lock);
    return nullptr;
  }
  // From here the store owns both the database and the lock, so the early returns below release
  // them through its destructor.
  std::unique_ptr<SqliteBoardStore> store(new SqliteBoardStore(db, lock));
  sqlite3_busy_timeout(db, 2000);
  if (!store->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") || !store->Exec(kSchema)) {
    error = "the leaderboard " + path + " is not usable: " + sqlite3_errmsg(db);
    return nullptr;
  }
  // Comes after the schema, because preparing a statement fails when its tables do not exist.
  if (!store->Prepare(error)) return nullptr;
  return store;
}

SqliteBoardStore::~SqliteBoardStore() {
  // Statements first: a database with live statements does not close.
  for (Statement* s : {&findInstall_, &insertPlayer_, &rename_, &findToken_, &findScore_, &insertScore_, &raiseScore_,
                       &allScores_, &top_})
    s->reset();
  sqlite3_close(db_);
  // The lock goes last, so no other server can take the file while this one is still closing it.
  if (lockFd_ >= 0) ::close(lockFd_);
}

bool SqliteBoardStore::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool SqliteBoardStore::Prepare(std::string& error) {
  const std::pair<Statement*, const char*> statements[] = {
      {&findInstall_, "SELECT id, token FROM players WHERE install = ?"},
      {&insertPlayer_, "INSERT INTO players(install, token, name) VALUES(?, ?, ?)"},
      {&rename_, "UPDATE players SET name = ? WHERE id = ?"},
      {&findToken_, "SELECT id, name FROM players WHERE token = ?"},
      {&findScore_, "SELECT score FROM scores WHERE board = ? AND player = ?"},
      {&insertScore_, "INSERT INTO scores(board, player, score) VALUES(?, ?, ?)"},
      {&raiseScore_, "UPDATE scores SET score = ? WHERE board = ? AND player = ? AND score < ?"},
      {&allScores_, "SELECT player, score FROM scores WHERE board = ?"},
      {&top_,
       "SELECT s.score, p.name FROM scores s JOIN players p ON p.id = s.player WHERE s.board = ? "
       "ORDER BY s.score DESC, s.player LIMIT ?"},
  };
  // A failure midway leaves the earlier statements in their slots, where the destructor finalizes
  // them.
  for (const auto& [slot, sql] : statements) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
      error = std::string("the leaderboard's statements do not prepare: ") + sqlite3_errmsg(db_);
      return false;
    }
    slot->reset(s);
  }
  return true;
}

// A known install keeps its stored token and freshToken goes unused; just the name is updated. An
// unknown one is inserted with freshToken, and a token already in use breaks the UNIQUE rule and
// gives nothing.
std::optional<BoardStore::SignedIn> SqliteBoardStore::SignIn(const std::string& installId, const std::string& name,
                                                             const std::string& freshToken) {
  {
    sqlite3_stmt* s = findInstall_.get();
    Reset reset{s};
    Bind(s, 1, installId);
    const auto row = Step(s);
    if (!row) return std::nullopt;
    if (*row) {
      const int64_t id = sqlite3_column_int64(s, 0);
      SignedIn out{Column(s, 1), {std::to_string(id), name}};
      sqlite3_stmt* r = rename_.get();
      Reset resetRename{r};
      Bind(r, 1, name);
      sqlite3_bind_int64(r, 2, id);
      // This tests for an error alone: a finished write makes Step return a present false, which
      // still counts as a value.
      if (!Step(r)) return std::nullopt;
      return out;
    }
  }
  sqlite3_stmt* s = insertPlayer_.get();
  Reset reset{s};
  Bind(s, 1, installId);
  Bind(s, 2, freshToken);
  Bind(s, 3, name);
  if (!Step(s)) return std::nullopt;
  return SignedIn{freshToken, {std::to_string(sqlite3_last_insert_rowid(db_)), name}};
}

std::optional<BoardStore::Player> SqliteBoardStore::PlayerOf(const std::string& token) {
  sqlite3_stmt* s = findToken_.get();
  Reset reset{s};
  Bind(s, 1, token);
  const auto row = Step(s);
  if (!row) return std::nullopt;
  // An unknown token is an answer, not a failure: it gives a default Player, while a database
  // error gives nothing.
  if (!*row) return Player{};
  return Player{std::to_string(sqlite3_column_int64(s, 0)), Column(s, 1)};
}

// Nothing stands for a missing row as well as a failed read, and both callers take it as no score.
// In Submit the primary key still keeps a second row for the same player out.
std::optional<int64_t> SqliteBoardStore::ScoreOf(const std::string& board, int64_t player) {
  sqlite3_stmt* s = findScore_.get();
  Reset reset{s};
  Bind(s, 1, board);
  sqlite3_bind_int64(s, 2, player);
  const auto row = Step(s);
  if (!row || !*row) return std::nullopt;
  return sqlite3_column_int64(s, 0);
}

BoardRanks* SqliteBoardStore::RanksOf(const std::string& board) {
  if (const auto it = ranks_.find(board); it != ranks_.end()) return it->second.get();
  auto ranks = std::make_unique<BoardRanks>();
  sqlite3_stmt* s = allScores_.get();
  Reset reset{s};
  Bind(s, 1, board);
  for (;;) {
    const auto row = Step(s);
    // A failed read drops the partial ranks without caching them, so the next call reads the board
    // again from the start.
    if (!row) return nullptr;
    if (!*row) break;
    ranks->Add(sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1));
  }
  return (ranks_[board] = std::move(ranks)).get();
}

std::optional<BoardStore::Standing> SqliteBoardStore::Submit(const std::string& board, const std::string& playerId,
                                                             int64_t score) {
  const auto player = ParseId(playerId);
  if (!player) return std::nullopt;
  // Must come before the write: ranks first loaded after it would already hold the new score, and
  // Add would then count the player twice.
  BoardRanks* ranks = RanksOf(board);
  if (!ranks) return std::nullopt;
  const auto stored = ScoreOf(board, *player);
  int64_t best = score;
  if (!stored) {
    sqlite3_stmt* s = insertScore_.get();
    Reset reset{s};
    Bind(s, 1, board);
    sqlite3_bind_int64(s, 2, *player);
    sqlite3_bind_int64(s, 3, score);
    if (!Step(s)) return std::nullopt;
    ranks->Add(*player, score);
  } else if (*stored < score) {
    sqlite3_stmt* s = raiseScore_.get();
    Reset reset{s};
    sqlite3_bind_int64(s, 1, score);
    Bind(s, 2, board);
    sqlite3_bind_int64(s, 3, *player);
    sqlite3_bind_int64(s, 4, score);
    if (!Step(s)) return std::nullopt;
    ranks->Raise(*player, *stored, score);
  } else {
    // A lower or equal score writes nothing, and the standing is that of the stored best: with 500
    // stored, submitting 300 reports 500. If Better counts 2 for it, the rank is 3.
    best = *stored;
  }
  return Standing{best, static_cast<uint32_t>(ranks->Better(best) + 1)};
}

std::optional<BoardStore::Table> SqliteBoardStore::Top(const std::string& board, uint32_t count,
                                                       const std::string& playerId) {
  Table table;
  const BoardRanks* ranks = RanksOf(board);
  if (!ranks) return std::nullopt;
  // Counts the whole board, not just the rows returned below.
  table.players = static_cast<uint32_t>(ranks->size());
  {
    sqlite3_stmt* s = top_.get();
    Reset reset{s};
    Bind(s, 1, board);
    sqlite3_bind_int64(s, 2, count);
    for (;;) {
      const auto row = Step(s);
      if (!row) return std::nullopt;
      if (!*row) break;
      // The rank is a placeholder 0 until RankFromTop gets the complete list. The query yields
      // score before name, the reverse of their order in a row.
      table.rows.push_back({0, Column(s, 1), sqlite3_column_int64(s, 0)});
    }
  }
  RankFromTop(table.rows);
  const auto player = ParseId(playerId);
  // An id that is no number, such as an empty one, still gets the table, without an own row; so
  // does a player with no score here.
  if (!player) return table;
  const auto own = ScoreOf(board, *player);
  if (!own) return table;
  table.own = Row{static_cast<uint32_t>(ranks->Better(*own) + 1), {}, *own};  // the caller knows the asker's name
  return table;
}

}  // namespace dd::server
