// The leaderboard of the room service, on SQLite and on Redis through one interface,
// and through the wire from a game's RoomClient.
#include <filesystem>
#include <fstream>

#include "ServerFixture.h"
#include "TestRedis.h"
#include "server/Leaderboard.h"
#include "server/Node.h"
#include "server/RedisBoardStore.h"
#include "server/RedisLink.h"
#include "server/SqliteBoardStore.h"

namespace dd::server::test {
namespace {

using net::RefuseCode;

// Each board has a name and the lowest and highest score it takes. The narrow second range lets a
// 9 be fine on one board and refused on the other.
const std::vector<ServerOptions::Board> kBoards = {{"rank", 0, 100000}, {"weekly", 10, 20}};

// The large base keeps the length the same for small numbers: 7 gives "install-1000000007".
std::string InstallId(int n) { return "install-" + std::to_string(1000000000 + n); }

// Opens the same kind of store the service would: SQLite in memory, or a Redis of the
// test's own.
class BoardStoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  // Each test below runs once for every store with the same expectations, so the two cannot drift
  // apart in what they answer.
  void SetUp() override {
    if (GetParam() == "redis") {
      ASSERT_TRUE(TestRedis::Installed()) << TestRedis::kProgram << " is missing: scripts/setup.sh installs it";
      ASSERT_TRUE(redis_.Start(TestRedis::FreeTcpPort()));
      link_ = std::make_unique<RedisLink>("127.0.0.1", redis_.port(), nullptr);
      board_ = std::make_unique<Leaderboard>(kBoards, std::make_unique<RedisBoardStore>(*link_));
    } else {
      std::string error;
      // An in-memory SQLite database vanishes when it is closed, so each test starts with empty
      // boards.
      auto store = SqliteBoardStore::Open(":memory:", error);
      ASSERT_TRUE(store) << error;
      board_ = std::make_unique<Leaderboard>(kBoards, std::move(store));
    }
  }

  // The answer holds either a SignedIn or something else. A refusal is recorded as a failure and
  // gives an empty token, so the test can run on without reading through a null pointer.
  std::string SignIn(int n, const std::string& name) {
    const auto answer = board_->SignIn({InstallId(n), name});
    const auto* signedIn = answer.as<Message::SignedIn>();
    EXPECT_TRUE(signedIn) << "sign-in of " << name << " refused";
    return signedIn ? signedIn->token : std::string();
  }
  // Each call moves the test's clock on by 1.0 before submitting, which keeps ordinary tests clear
  // of the rate limit. The flood test goes to the board directly because it needs the time to
  // stand still.
  const Message::ScoreAccepted Submit(const std::string& token, int64_t score, const std::string& board = "rank") {
    const auto answer = board_->Submit({token, board, score}, clock_ += 1.0);
    const auto* accepted = answer.as<Message::ScoreAccepted>();
    EXPECT_TRUE(accepted) << "score " << score << " refused: "
                          << (answer.as<Message::Refused>() ? answer.as<Message::Refused>()->reason : "");
    return accepted ? *accepted : Message::ScoreAccepted{};
  }
  // Reading the board shares the clock with Submit, so time never runs backwards between the two
  // helpers.
  Message::TopScores Top(const std::string& token, uint32_t count = 20, const std::string& board = "rank") {
    const auto answer = board_->Top({token, board, count}, clock_ += 1.0);
    EXPECT_TRUE(answer.as<Message::TopScores>());
    return answer.as<Message::TopScores>() ? *answer.as<Message::TopScores>() : Message::TopScores{};
  }
  // Flattens each row to rank, name and score, such as "1 Bob 700", so that one comparison covers
  // a whole table and a failure prints it readably.
  static std::vector<std::string> Rows(const Message::TopScores& top) {
    std::vector<std::string> rows;
    for (const auto& r : top.rows)
      rows.push_back(std::to_string(r.rank) + " " + r.name + " " + std::to_string(r.score));
    return rows;
  }

  // Members are destroyed in reverse order: the board goes first, then the link, then the Redis
  // server at its other end. Keep them declared this way round.
  TestRedis redis_;
  std::unique_ptr<RedisLink> link_;
  std::unique_ptr<Leaderboard> board_;
  // The time handed to the board with each request. The tests move it by hand, so no test of the
  // pace has to wait.
  double clock_ = 0;
};

TEST_P(BoardStoreTest, KeepsEachPlayersBestAndSharesRanksOnEqualScores) {
  const std::string ann = SignIn(1, "Ann"), bob = SignIn(2, "Bob"), cyd = SignIn(3, "Cyd"), dan = SignIn(4, "Dan");
  EXPECT_EQ(Submit(ann, 500).best, 500);
  const auto lower = Submit(ann, 300);  // a worse game never lowers the best
  EXPECT_EQ(lower.score, 300);
  EXPECT_EQ(lower.best, 500);
  EXPECT_EQ(lower.rank, 1u);
  Submit(bob, 700);
  Submit(cyd, 500);
  // Bob's 700 is the one score above 501, as Cyd still stands at 500.
  EXPECT_EQ(Submit(ann, 501).rank, 2u);
  // A rank is one more than the number of players with a strictly higher score, so Cyd reaching
  // 501 shares second place and does not push Ann down.
  EXPECT_EQ(Submit(cyd, 501).rank, 2u);  // level with Ann

  const auto top = Top(dan);
  // Dan has signed in but has no score, so he is not among the players counted.
  EXPECT_EQ(top.players, 3u);
  ASSERT_EQ(top.rows.size(), 3u);
  EXPECT_EQ(top.rows[0].name, "Bob");
  EXPECT_EQ(top.rows[0].rank, 1u);
  EXPECT_EQ(top.rows[1].rank, 2u);
  // The names of the two level rows are not checked: which of them comes first is left to the
  // store.
  EXPECT_EQ(top.rows[2].rank, 2u);
  EXPECT_EQ(top.rows[2].score, 501);
  EXPECT_TRUE(top.own.empty()) << "Dan has no score yet";

  // Asking for one row cuts the table to Bob, yet Ann's own row still comes with it from outside
  // the cut.
  const auto annTop = Top(ann, 1);
  EXPECT_EQ(Rows(annTop), std::vector<std::string>{"1 Bob 700"});
  ASSERT_EQ(annTop.own.size(), 1u);
  EXPECT_EQ(annTop.own[0].name, "Ann");
  EXPECT_EQ(annTop.own[0].rank, 2u);
  EXPECT_EQ(annTop.own[0].score, 501);
  EXPECT_EQ(Top(ann, 20, "weekly").rows.size(), 0u) << "boards are kept apart";
}

TEST_P(BoardStoreTest, SignInAgainKeepsTheTokenAndTakesTheNewName) {
  const std::string first = SignIn(1, "Ann");
  Submit(first, 42);
  // The install id decides who the player is. The name is merely a label, replaced at each
  // sign-in, and the score stays with the player, as the last line shows.
  EXPECT_EQ(SignIn(1, "Annie"), first);
  EXPECT_NE(SignIn(2, "Ann"), first) << "another install is another player";
  EXPECT_EQ(Rows(Top(first)), std::vector<std::string>{"1 Annie 42"});
}

// Whatever the service refuses says why and leaves every board as it was.
TEST_P(BoardStoreTest, RefusesBadRequestsWithAReasonAndLeavesTheBoardUnchanged) {
  const std::string ann = SignIn(1, "Ann");
  Submit(ann, 50);
  // Forty characters, against the single one of the next token case. Both must get the same code
  // as no token at all.
  const std::string forged(40, 'A');
  struct Case {
    const char* what;
    Message::SubmitScore request;
    RefuseCode code;
  };
  // The out-of-range scores lie one step past a limit: -1 and 100001 around 0 to 100000, and 9
  // just below the 10 where the other board starts.
  const Case cases[] = {
      {"unknown board", {ann, "ranks", 60}, RefuseCode::UnknownBoard},
      {"empty board", {ann, "", 60}, RefuseCode::UnknownBoard},
      {"negative score", {ann, "rank", -1}, RefuseCode::BadScore},
      {"over the range", {ann, "rank", 100001}, RefuseCode::BadScore},
      {"under another board's range", {ann, "weekly", 9}, RefuseCode::BadScore},
      {"token never given out", {forged, "rank", 60}, RefuseCode::UnknownPlayer},
      {"token of another shape", {"x", "rank", 60}, RefuseCode::UnknownPlayer},
      {"no token", {"", "rank", 60}, RefuseCode::UnknownPlayer},
  };
  for (const Case& c : cases) {
    // Moving the clock on for each case keeps a rate limit from hiding the refusal that is meant.
    const auto answer = board_->Submit(c.request, clock_ += 1.0);
    const auto* refused = answer.as<Message::Refused>();
    ASSERT_TRUE(refused) << c.what;
    EXPECT_EQ(refused->code, c.code) << c.what;
    // The refusal names the kind of message it answers, so a client can tell which of its requests
    // failed.
    EXPECT_EQ(refused->request, net::MessageType::SubmitScore) << c.what;
    EXPECT_FALSE(refused->reason.empty()) << c.what;
  }
  // Most of the refused scores were 60, above Ann's 50, so one that slipped through on her token
  // would show here.
  EXPECT_EQ(Rows(Top(ann)), std::vector<std::string>{"1 Ann 50"});
  EXPECT_EQ(Top(ann, 20, "weekly").players, 0u);

  // The first three cases spoil the install id by its length or its characters, the rest spoil the
  // name while the id is good. The code tells the two apart: BadRequest for the id, BadName for
  // the name.
  const std::pair<Message::SignIn, RefuseCode> badSignIns[] = {
      {{"short", "Ann"}, RefuseCode::BadRequest},
      {{std::string(65, 'a'), "Ann"}, RefuseCode::BadRequest},
      {{"install/../../etc/passwd", "Ann"}, RefuseCode::BadRequest},
      {{InstallId(9), ""}, RefuseCode::BadName},
      {{InstallId(9), std::string(33, 'n')}, RefuseCode::BadName},
      {{InstallId(9), "Ann\nBob"}, RefuseCode::BadName},
      {{InstallId(9), "\xc3"}, RefuseCode::BadName},  // a cut UTF-8 sequence
  };
  for (const auto& [request, code] : badSignIns) {
    const auto answer = board_->SignIn(request);
    const auto* refused = answer.as<Message::Refused>();
    ASSERT_TRUE(refused) << request.installId << " / " << request.name;
    EXPECT_EQ(refused->code, code) << request.installId << " / " << request.name;
  }
  // The same install id was refused four times above for its names; those refusals leave nothing
  // behind that stops a good sign-in.
  EXPECT_TRUE(board_->SignIn({InstallId(9), "Zoë"}).as<Message::SignedIn>()) << "UTF-8 names are welcome";
  // The values just outside both ends of the allowed row count.
  for (uint32_t count : {0u, Leaderboard::kMaxRows + 1}) {
    const auto answer = board_->Top({ann, "rank", count}, clock_ += 1.0);
    const auto* refused = answer.as<Message::Refused>();
    ASSERT_TRUE(refused) << count << " rows";
    EXPECT_EQ(refused->code, RefuseCode::BadRequest);
  }
}

// All thirty scores come at the same moment, so none of the allowance grows back between them.
// They rise from 1 to 30, which makes the best score tell which ones counted: a 10 means the first
// ten did and no later one.
TEST_P(BoardStoreTest, AFloodIsRefusedAndOnlyThePacedScoresCount) {
  const std::string ann = SignIn(1, "Ann");
  const double now = 100;
  int accepted = 0, limited = 0;
  for (int score = 1; score <= 30; ++score) {
    const auto answer = board_->Submit({ann, "rank", score}, now);
    if (answer.as<Message::ScoreAccepted>()) ++accepted;
    if (const auto* r = answer.as<Message::Refused>(); r && r->code == RefuseCode::RateLimited) ++limited;
  }
  EXPECT_EQ(accepted, 10);
  EXPECT_EQ(limited, 20);
  // The helper adds 1.0, so the board is read at 111. Left at its start, the clock would have
  // asked at 1, long before the flood.
  clock_ = now + 10;  // the pace allows more again
  EXPECT_EQ(Rows(Top(ann)), std::vector<std::string>{"1 Ann 10"});
}

TEST_P(BoardStoreTest, TheTopOfAFullBoardIsItsBestInOrder) {
  std::vector<std::string> tokens;
  for (int i = 0; i < 30; ++i) {
    tokens.push_back(SignIn(i, "P" + std::to_string(i)));
    // 37 shares no factor with 30, so the remainders run through 0 to 29 once each in mixed order:
    // 0, 70, 140, 210, 280, 50 and so on. No two players are level, and signing in early gives no
    // high place.
    Submit(tokens.back(), (i * 37) % 30 * 10);
  }
  const auto top = Top(tokens[0], 20);
  EXPECT_EQ(top.players, 30u);
  ASSERT_EQ(top.rows.size(), 20u);
  for (size_t i = 0; i < top.rows.size(); ++i) {
    // The scores step down from 290 in the first row to 100 in the twentieth.
    EXPECT_EQ(top.rows[i].score, int64_t(290 - 10 * i));
    EXPECT_EQ(top.rows[i].rank, i + 1);
  }
  ASSERT_EQ(top.own.size(), 1u);
  EXPECT_EQ(top.own[0].rank, 30u);  // P0 scored 0
}

INSTANTIATE_TEST_SUITE_P(Stores, BoardStoreTest, ::testing::Values("sqlite", "redis"),
                         [](const auto& info) { return info.param; });

// The service end to end: a game's client signs in, submits and reads the board.
class LeaderboardServiceTest : public ServerFixture {
 protected:
  // Replaces the base fixture's set-up, as each test here brings up its own node with the number
  // of workers it needs.
  void SetUp() override {}
  // Clients go before the node they talk to, and the node before its folder, so that nothing still
  // has the files open when they are removed.
  void TearDown() override {
    clients_.clear();
    node_.reset();
    if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_);
  }
  // The folder is chosen once for each test, so a second start within the same test finds what the
  // first one stored. The process id and the test's name keep parallel runs apart.
  void StartNode(uint32_t workers) {
    ServerOptions o = TestOptions();
    o.workers = workers;
    if (dataDir_.empty())
      dataDir_ =
          std::filesystem::temp_directory_path() / ("dd-board-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    o.dataDir = dataDir_.string();
    node_ = std::make_unique<Node>(o, nullptr);
    std::string error;
    ASSERT_TRUE(node_->Start(error)) << error;
  }
  // Leaves the data folder alone, which is what makes this a restart. References handed out by
  // Client end here, since the clients are destroyed.
  void StopNode() {
    clients_.clear();
    logs_.clear();
    node_.reset();
  }
  // Steps the node and services the clients on one thread until the condition holds, or gives up
  // after three seconds. The fixture's own pump is not used because the server here is node_.
  bool Pump(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
      node_->Step(0);
      for (auto& c : clients_) c->Service();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return false;
  }
  // Connects to the node's public port unless another one is given; passing a worker's port goes
  // past the lobby.
  RoomClient& Client(uint16_t port = 0) {
    auto& c = AddClient("1.0", false);
    RoomClient::Settings s;
    s.gameVersion = "1.0";
    s.timeoutMs = 1000;
    s.port = port ? port : node_->port();
    EXPECT_TRUE(c.Connect(s));
    EXPECT_TRUE(Pump([&] { return c.IsConnected(); }));
    return c;
  }
  // Turns the answer, which comes by callback, into a return value by pumping until it is there. A
  // refusal does not fill the token, so it shows up as a failed wait and an empty string.
  std::string SignIn(RoomClient& c, int n, const std::string& name) {
    std::string token;
    c.callbacks().onSignedIn = [&](const Message::SignedIn& m) { token = m.token; };
    EXPECT_TRUE(c.SignIn(InstallId(n), name));
    EXPECT_TRUE(Pump([&] { return !token.empty(); }));
    return token;
  }
  // Works like SignIn above, with an optional because an empty table is still a valid answer.
  std::optional<Message::TopScores> Top(RoomClient& c, const std::string& token) {
    std::optional<Message::TopScores> top;
    c.callbacks().onTopScores = [&](const Message::TopScores& m) { top = m; };
    EXPECT_TRUE(c.RequestTop(token, "rank", 20));
    EXPECT_TRUE(Pump([&] { return top.has_value(); }));
    return top;
  }

  std::filesystem::path dataDir_;
  std::unique_ptr<Node> node_;
};

TEST_F(LeaderboardServiceTest, RefusalsReachTheClientWithTheirReason) {
  StartNode(1);
  auto& c = Client();
  const std::string token = SignIn(c, 1, "Ann");
  std::optional<Message::ScoreAccepted> accepted;
  c.callbacks().onScoreAccepted = [&](const Message::ScoreAccepted& m) { accepted = m; };
  ASSERT_TRUE(c.SubmitScore(token, "rank", 1234));
  ASSERT_TRUE(Pump([&] { return accepted.has_value(); }));
  EXPECT_EQ(accepted->best, 1234);
  EXPECT_EQ(accepted->rank, 1u);

  ASSERT_TRUE(c.SubmitScore(token, "nope", 1));
  ASSERT_TRUE(Pump([&] { return !Log(c).refused.empty(); }));
  EXPECT_EQ(Log(c).refused[0].first, RefuseCode::UnknownBoard);
  // The reason must name the board that was asked for, so it can be understood without knowing the
  // request.
  EXPECT_NE(Log(c).refused[0].second.find("nope"), std::string::npos) << Log(c).refused[0].second;
}

// Every sign-in of a new install makes a player, so one connection gets only a few.
TEST_F(LeaderboardServiceTest, AFloodOfSignInsIsRefusedAfterTheFirstFew) {
  StartNode(0);
  auto& c = Client();
  int signedIn = 0;
  c.callbacks().onSignedIn = [&](const Message::SignedIn&) { ++signedIn; };
  // All eight requests are queued before anything is pumped, and each has a new install id, so
  // knowing the player already cannot explain a success.
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(c.SignIn(InstallId(100 + i), "Flood"));
  // Each request ends either signed in or refused, so a sum of eight means all are answered: three
  // accepted and five refused.
  ASSERT_TRUE(Pump([&] { return signedIn + Log(c).refused.size() == 8; }));
  EXPECT_EQ(signedIn, 3);
  for (const auto& [code, reason] : Log(c).refused) {
    EXPECT_EQ(code, RefuseCode::RateLimited);
    EXPECT_FALSE(reason.empty());
  }
}

TEST_F(LeaderboardServiceTest, TheBoardOutlivesARestartOfTheServer) {
  StartNode(0);
  // Declared outside the block because it must outlive the first client, whose reference is no
  // longer valid after StopNode.
  std::string token;
  {
    auto& c = Client();
    token = SignIn(c, 7, "Ann");
    bool acked = false;
    c.callbacks().onScoreAccepted = [&](const Message::ScoreAccepted&) { acked = true; };
    ASSERT_TRUE(c.SubmitScore(token, "rank", 4321));
    // The server is stopped only after it has confirmed the score; without this wait the score
    // might not even have reached it.
    ASSERT_TRUE(Pump([&] { return acked; }));
  }
  StopNode();
  StartNode(2);  // the same data folder, now behind a lobby with workers
  auto& c = Client();
  EXPECT_EQ(SignIn(c, 7, "Ann"), token) << "the player is known again by their install";
  const auto top = Top(c, token);
  ASSERT_TRUE(top);
  ASSERT_EQ(top->rows.size(), 1u);
  EXPECT_EQ(top->rows[0].name, "Ann");
  EXPECT_EQ(top->rows[0].score, 4321);
  ASSERT_EQ(top->own.size(), 1u);
  EXPECT_EQ(top->own[0].rank, 1u);
  const auto mode = std::filesystem::status(dataDir_).permissions();
  // The mask keeps the bits of the group and of others, and none of them may be set; the owner's
  // own bits are not judged.
  EXPECT_EQ(mode & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none)
      << "the folder with the players' tokens is the user's alone";
}

TEST_F(LeaderboardServiceTest, AWorkerSendsLeaderboardRequestsBackToTheLobby) {
  StartNode(1);
  // Goes straight to the first worker. Through the lobby, the same sign-in succeeds in the tests
  // above.
  auto& c = Client(node_->workerPort(0));
  ASSERT_TRUE(c.SignIn(InstallId(1), "Ann"));
  ASSERT_TRUE(Pump([&] { return !Log(c).refused.empty(); }));
  EXPECT_EQ(Log(c).refused[0].first, RefuseCode::BadRequest);
}

}  // namespace
}  // namespace dd::server::test

namespace dd::server::test {
namespace {

// Ranks are kept beside the file, so a second server on the same boards would rank
// from what it read at its start: it is refused instead.
TEST(SqliteBoardStoreTest, OneServerHoldsABoardFileAtATimeAndRanksWhatItFinds) {
  const auto dir = std::filesystem::temp_directory_path() / ("dd-board-lock-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "leaderboard.sqlite3").string();
  std::string error;
  {
    // Lives in a block of its own so that it is destroyed, and its hold on the file released,
    // before the file is opened again below.
    auto first = SqliteBoardStore::Open(file, error);
    ASSERT_TRUE(first) << error;
    // The hold works even within one process, which is what lets a single test play both servers.
    EXPECT_FALSE(SqliteBoardStore::Open(file, error));
    EXPECT_NE(error.find("held by another server"), std::string::npos) << error;
    for (int p = 0; p < 5; ++p) {
      // At this level the caller supplies the token. Each is 39 times 'a' and one letter for the
      // player, so player 1 has the one ending in 'b'.
      const auto signedIn = first->SignIn(InstallId(p), "P" + std::to_string(p), std::string(39, 'a') + char('a' + p));
      ASSERT_TRUE(signedIn);
      ASSERT_TRUE(first->Submit("rank", signedIn->player.id, 100 * (p % 3)));  // 0, 100, 200, 0, 100
    }
  }
  auto again = SqliteBoardStore::Open(file, error);
  ASSERT_TRUE(again) << "released with its server: " << error;
  // This token belongs to P1, whose score before the reopening was 100.
  const auto player = again->PlayerOf(std::string(39, 'a') + 'b');
  ASSERT_TRUE(player && !player->id.empty());
  const auto standing = again->Submit("rank", player->id, 50);
  ASSERT_TRUE(standing);
  // The 50 sent now is lower, so a best of 100 can only have come from the file.
  EXPECT_EQ(standing->best, 100);
  EXPECT_EQ(standing->rank, 2u);  // behind the one 200, level with the other 100
  const auto table = again->Top("rank", 20, player->id);
  ASSERT_TRUE(table);
  // The two players with a score of 0 count as well, since having a score is what puts a player on
  // the board.
  EXPECT_EQ(table->players, 5u);
  ASSERT_TRUE(table->own);
  EXPECT_EQ(table->own->rank, 2u);
  std::filesystem::remove_all(dir);
}

TEST(SqliteBoardStoreTest, AFileThatIsNoLeaderboardIsRefusedWithTheReason) {
  const auto dir = std::filesystem::temp_directory_path() / ("dd-board-bad-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The node below is told just the folder, so the file has to carry the name that the server
  // looks for in there.
  const std::string file = (dir / "leaderboard.sqlite3").string();
  // The temporary stream closes at the end of the statement, so all 4096 bytes are on disk before
  // the store opens the file. They are no SQLite database, which begins with a fixed header.
  std::ofstream(file) << std::string(4096, 'x');
  std::string error;
  EXPECT_FALSE(SqliteBoardStore::Open(file, error));
  EXPECT_NE(error.find(file), std::string::npos) << error;
  // An unchanged size shows that the failed open neither emptied the file nor started a new
  // database over it.
  EXPECT_EQ(std::filesystem::file_size(file), 4096u) << "what was there is left for a person to look at";

  ServerOptions o;
  o.region = "eu";
  o.workers = 0;
  o.dataDir = dir.string();
  o.dataDirChosen = true;
  Node node(o, nullptr);
  EXPECT_FALSE(node.Start(error)) << "a chosen folder that cannot hold the boards stops the server";
  EXPECT_NE(error.find("not usable"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dd::server::test
