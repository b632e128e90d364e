// Figures of the leaderboard on one core of the service: submissions a second and the
// time of a top-20 query with 100,000 players on the board, kept in SQLite (a file in
// WAL mode, as the server keeps it) and in a Redis of the benchmark's own.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "server/Leaderboard.h"
#include "server/RedisBoardStore.h"
#include "server/RedisLink.h"
#include "server/SqliteBoardStore.h"
#include "server/TestRedis.h"  // the tests' own Redis, started and stopped by its process id

namespace {

using dd::net::Message;
using dd::server::Leaderboard;

// Both boards are seeded with ids 1 to kPlayers, and the random draws below use the same range, so
// each token drawn belongs to a seeded player.
constexpr int kPlayers = 100000;
// Far above any pace a player keeps, so the figures are the store's own.
const Leaderboard::Limits kUnpaced{1e12, 1e12};

// Tokens of the service's shape: 40 letters and digits.
std::string Token(int player) {
  // "tk" plus 38 zero-padded digits makes 40 characters, and the 41st byte holds the terminator.
  // Player 7 gets "tk", 37 zeros and a 7.
  char text[41];
  std::snprintf(text, sizeof text, "tk%038d", player);
  return text;
}

// Spreads the starting scores over 0 to 999999 in an order unrelated to the id: player 1 gets
// 7919, player 127 gets 1005713 % 1000000 = 5713. As 7919 shares no factor with 1000000, no two of
// the 100,000 seeded players tie.
std::string ScoreOf(int player) { return std::to_string((player * 7919LL) % 1000000); }

// A board of kPlayers written in one transaction, then opened as the server opens it.
std::unique_ptr<Leaderboard> SqliteBoard() {
  const auto path = std::filesystem::temp_directory_path() / ("dd-bench-board-" + std::to_string(::getpid()));
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  const std::string file = (path / "leaderboard.sqlite3").string();
  std::string error;
  if (!dd::server::SqliteBoardStore::Open(file, error)) return nullptr;  // makes the schema
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  // Without the surrounding transaction each INSERT would commit on its own, 200,000 commits in
  // place of one.
  for (int p = 1; p <= kPlayers; ++p) {
    const std::string sql = "INSERT INTO players(id, install, token, name) VALUES(" + std::to_string(p) + ", 'i" +
                            std::to_string(p) + "', '" + Token(p) + "', 'Player " + std::to_string(p) +
                            "'); INSERT INTO scores VALUES('rank', " + std::to_string(p) + ", " + ScoreOf(p) + ");";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  auto store = dd::server::SqliteBoardStore::Open(file, error);
  return store ? std::make_unique<Leaderboard>(std::vector<Leaderboard::Board>{{"rank", 0, 100000000}},
                                               std::move(store), kUnpaced)
               : nullptr;
}

// Members are destroyed in reverse order, so the board and its store go before the link they use,
// and the link before the server it talks to. Keep this order.
struct RedisBoard {
  dd::server::test::TestRedis redis;
  std::unique_ptr<dd::server::RedisLink> link;
  std::unique_ptr<Leaderboard> board;

  RedisBoard() {
    // Leaves board null when Redis is not installed or does not start, which the benchmarks report
    // as a skip.
    if (!dd::server::test::TestRedis::Installed() || !redis.Start(dd::server::test::TestRedis::FreeTcpPort())) return;
    link = std::make_unique<dd::server::RedisLink>("127.0.0.1", redis.port(), nullptr);
    std::vector<std::vector<std::string>> batch;
    for (int p = 1; p <= kPlayers; ++p) {
      const std::string id = std::to_string(p);
      batch.push_back({"SET", "dd:token:" + Token(p), id});
      batch.push_back({"HSET", "dd:player:" + id, "name", "Player " + id, "token", Token(p)});
      batch.push_back({"ZADD", "dd:board:rank", ScoreOf(p), id});
      // Three commands a player, so a batch goes out every 1,000 players; the second condition
      // sends a shorter last batch if kPlayers is not a multiple of 1,000.
      if (batch.size() >= 3000 || p == kPlayers) {
        link->RunAll(batch);
        batch.clear();
      }
    }
    board = std::make_unique<Leaderboard>(std::vector<Leaderboard::Board>{{"rank", 0, 100000000}},
                                          std::make_unique<dd::server::RedisBoardStore>(*link), kUnpaced);
  }
};

// Built on the first call and kept for the whole process, so seeding stays outside the timed loops
// and later runs see the scores that earlier ones submitted. A failed build stays null and is not
// retried.
Leaderboard* Sqlite() {
  static std::unique_ptr<Leaderboard> board = SqliteBoard();
  return board.get();
}
Leaderboard* Redis() {
  static RedisBoard board;
  return board.board.get();
}

void Submits(benchmark::State& state, Leaderboard* board) {
  if (!board) return state.SkipWithError("the store did not open");
  std::mt19937 random(7);
  // Scores reach twice the seeded maximum, so about half of the submissions beat every seeded
  // score.
  std::uniform_int_distribution<int> player(1, kPlayers), score(0, 2000000);
  double now = 0;
  for (auto _ : state) {
    // The clock is simulated: it moves on by 1 per call and starts again from 0 with each run of
    // the benchmark.
    const Message answer = board->Submit({Token(player(random)), "rank", score(random)}, now += 1);
    if (!answer.as<Message::ScoreAccepted>()) return state.SkipWithError("a submission was refused");
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["players"] = kPlayers;
}

void TopTwenty(benchmark::State& state, Leaderboard* board) {
  if (!board) return state.SkipWithError("the store did not open");
  std::mt19937 random(11);
  std::uniform_int_distribution<int> player(1, kPlayers);
  double now = 0;
  for (auto _ : state) {
    const Message answer = board->Top({Token(player(random)), "rank", 20}, now += 1);
    const auto* top = answer.as<Message::TopScores>();
    // With 100,000 players seeded, a full answer has exactly 20 rows, plus the caller's own entry.
    if (!top || top->rows.size() != 20 || top->own.empty()) return state.SkipWithError("a short answer");
    benchmark::DoNotOptimize(top);
  }
  state.counters["players"] = kPlayers;
}

void BM_SqliteSubmit(benchmark::State& state) { Submits(state, Sqlite()); }
void BM_SqliteTop20(benchmark::State& state) { TopTwenty(state, Sqlite()); }
void BM_RedisSubmit(benchmark::State& state) { Submits(state, Redis()); }
void BM_RedisTop20(benchmark::State& state) { TopTwenty(state, Redis()); }

// Wall time is needed here: the Redis server works in its own process, so this process's CPU time
// would leave that work out.
BENCHMARK(BM_SqliteSubmit)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SqliteTop20)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RedisSubmit)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RedisTop20)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
