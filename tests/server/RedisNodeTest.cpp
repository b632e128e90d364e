// Nodes that share one room directory in a Redis of the test's own.
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <set>

#include "ServerFixture.h"
#include "TestRedis.h"
#include "server/Node.h"
#include "server/RedisDirectory.h"
#include "server/RedisLink.h"

namespace dd::server::test {
namespace {

class RedisNodeTest : public ServerFixture {
 protected:
  void SetUp() override {
    // A missing Redis is a broken set-up, not a reason to pass without testing the nodes.
    ASSERT_TRUE(TestRedis::Installed()) << TestRedis::kProgram << " is not installed (scripts/setup.sh installs it)";
    redisPort_ = TestRedis::FreeTcpPort();
    StartRedis();
    probe_ = std::make_unique<RedisLink>("127.0.0.1", redisPort_, nullptr);
  }
  void TearDown() override {
    nodes_.clear();
    StopRedis(SIGTERM);
  }
  void StartRedis() { ASSERT_TRUE(redis_.Start(redisPort_)) << "redis-server did not come up on port " << redisPort_; }
  void StopRedis(int signal) { redis_.Stop(signal); }

  Node& AddNode(const std::string& id) {
    ServerOptions o = TestOptions();
    o.workers = 2;
    o.redisHost = "127.0.0.1";
    o.redisPort = redisPort_;
    o.nodeId = id;
    o.redisExpirySeconds = 1.0;
    auto& node = *nodes_.emplace_back(std::make_unique<Node>(o, [this](const std::string& line) {
      std::lock_guard lock(linesMutex_);
      lines_.push_back(line);
    }));
    std::string error;
    EXPECT_TRUE(node.Start(error)) << error;
    return node;
  }
  RoomClient& ClientOf(Node& node) {
    auto& c = AddClient("1.0", false);
    RoomClient::Settings s;
    s.gameVersion = "1.0";
    s.port = node.port();
    s.timeoutMs = 1000;
    s.connectTimeoutMs = 600;
    EXPECT_TRUE(c.Connect(s));
    EXPECT_TRUE(Pump([&] { return c.IsConnected(); }));
    return c;
  }
  bool Pump(const std::function<bool()>& done, double seconds = 4.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      for (auto& n : nodes_) n->Step(0);
      for (auto& c : clients_) c->Service();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return false;
  }
  bool Listed(const std::string& room) {
    const auto r = probe_->Run({"HEXISTS", RedisDirectory::RoomKey(room), "members"});
    return r && r->integer == 1;
  }
  bool Exists(const std::string& key) {
    const auto r = probe_->Run({"EXISTS", key});
    return r && r->integer == 1;
  }

  uint16_t redisPort_ = 0;
  TestRedis redis_;
  std::unique_ptr<RedisLink> probe_;
  std::vector<std::unique_ptr<Node>> nodes_;
  std::mutex linesMutex_;
  std::vector<std::string> lines_;
};

RoomClient::RoomOptions Typed(int type) {
  RoomClient::RoomOptions o;
  o.maxPlayers = 2;
  o.props = {{"type", NetValue(type)}};
  o.lobbyKeys = {"type"};
  return o;
}

TEST_F(RedisNodeTest, GamesOnDifferentNodesMeet) {
  auto& east = AddNode("east");
  auto& west = AddNode("west");
  auto& a = ClientOf(east);
  auto& b = ClientOf(west);
  ASSERT_TRUE(a.CreateRoom(Typed(4)));
  ASSERT_TRUE(Pump([&] { return a.InRoom(); }));
  const std::string room = a.Room()->name;
  ASSERT_TRUE(Pump([&] { return Listed(room); }));
  EXPECT_TRUE(Exists(RedisDirectory::NodeKey("east")));
  EXPECT_TRUE(Exists(RedisDirectory::NodeKey("west")));

  ASSERT_TRUE(b.JoinRandomRoom({{"type", NetValue(4)}}, 2));
  ASSERT_TRUE(Pump([&] { return b.InRoom() && a.Room()->players.size() == 2; }));
  EXPECT_EQ(b.Room()->name, room);
  ASSERT_TRUE(b.Call(0, "Note", net::CallTarget::Others, {NetValue(9)}));
  ASSERT_TRUE(Pump([&] { return !Log(a).calls.empty(); }));
  EXPECT_EQ(Log(a).calls[0].first, b.LocalActor());

  // A private name is one across the nodes.
  auto& c = ClientOf(west);
  RoomClient::RoomOptions same;
  same.name = room;
  ASSERT_TRUE(c.CreateRoom(same));
  ASSERT_TRUE(Pump([&] { return Log(c).createFailed.has_value(); }));
  EXPECT_EQ(Log(c).createFailed->first, int(net::RefuseCode::RoomExists));
}

// Many searchers on two nodes at once: every room holds at most its size, every
// searcher ends in exactly one room or hears that none matched.
TEST_F(RedisNodeTest, SeatClaimRaceNeverFillsASeatTwice) {
  std::vector<Node*> nodes{&AddNode("n1"), &AddNode("n2")};
  std::vector<RoomClient*> hosts, searchers;
  for (int i = 0; i < 6; ++i) {
    auto& h = ClientOf(*nodes[i % 2]);
    ASSERT_TRUE(h.CreateRoom(Typed(1)));
    hosts.push_back(&h);
  }
  ASSERT_TRUE(Pump([&] {
    return std::all_of(hosts.begin(), hosts.end(),
                       [&](RoomClient* h) { return h->InRoom() && Listed(h->Room()->name); });
  }));
  for (int i = 0; i < 10; ++i) searchers.push_back(&ClientOf(*nodes[i % 2]));
  for (auto* s : searchers) ASSERT_TRUE(s->JoinRandomRoom({{"type", NetValue(1)}}, 2));
  const auto settled = [&](RoomClient* s) { return s->InRoom() || Log(*s).randomFailed.has_value(); };
  ASSERT_TRUE(Pump([&] { return std::all_of(searchers.begin(), searchers.end(), settled); }, 6));

  std::map<std::string, int> seated;
  int failed = 0;
  for (auto* s : searchers) {
    EXPECT_FALSE(s->InRoom() && Log(*s).randomFailed.has_value()) << "one searcher, one outcome";
    EXPECT_FALSE(Log(*s).disconnected.has_value()) << Log(*s).disconnectReason;
    if (s->InRoom())
      ++seated[s->Room()->name];
    else
      ++failed;
  }
  for (const auto& [room, n] : seated) EXPECT_EQ(n, 1) << room << " got more guests than it has seats";
  EXPECT_EQ(seated.size(), 6u);
  EXPECT_EQ(failed, 4);
  for (auto* h : hosts) EXPECT_LE(h->Room()->players.size(), 2u);
}

TEST_F(RedisNodeTest, ADeadNodesRoomsLeaveTheDirectoryWithinTheExpiry) {
  AddNode("doomed");
  auto& survivor = AddNode("survivor");
  auto& a = ClientOf(*nodes_[0]);
  ASSERT_TRUE(a.CreateRoom(Typed(2)));
  ASSERT_TRUE(Pump([&] { return a.InRoom() && Listed(a.Room()->name); }));
  const std::string room = a.Room()->name;

  // Gone without a word to the directory, as a killed process would be.
  nodes_.erase(nodes_.begin());
  const auto died = std::chrono::steady_clock::now();
  ASSERT_TRUE(
      Pump([&] { return !Exists(RedisDirectory::RoomKey(room)) && !Exists(RedisDirectory::NodeKey("doomed")); }));
  EXPECT_LT(std::chrono::steady_clock::now() - died, std::chrono::milliseconds(2500)) << "1 s expiry";
  ASSERT_TRUE(Pump([&] { return Log(a).disconnected.has_value(); })) << "its clients are let go";

  // Nor is it offered to searchers any more: a dead node's open rooms must not crowd
  // out the live ones among the random picks.
  auto& b = ClientOf(survivor);
  ASSERT_TRUE(b.JoinRandomRoom({{"type", NetValue(2)}}, 2));
  ASSERT_TRUE(Pump([&] { return Log(b).randomFailed.has_value(); }));
  EXPECT_EQ(Log(b).randomFailed->first, int(net::RefuseCode::NoMatch));
  EXPECT_FALSE(Exists("dd:open:1.0")) << "the open rooms of version 1.0 still name the dead node's room";

  ASSERT_TRUE(b.JoinRoom(room));
  ASSERT_TRUE(Pump([&] { return Log(b).joinFailed.has_value(); }));
  EXPECT_EQ(Log(b).joinFailed->first, int(net::RefuseCode::UnknownRoom));
}

// A name taken for a room whose creator is still on the way to its worker is held only
// while the node lives: a dead node keeps no name from the others past the expiry.
TEST_F(RedisNodeTest, ANameHeldByADeadNodeIsFreeWithinTheExpiry) {
  AddNode("doomed");
  auto& survivor = AddNode("survivor");
  auto& a = ClientOf(*nodes_[0]);
  RoomClient::RoomOptions named = Typed(6);
  named.name = "held-by-the-doomed";
  ASSERT_TRUE(a.CreateRoom(named));
  ASSERT_TRUE(Pump([&] { return Exists(RedisDirectory::RoomKey(named.name)); }));
  ASSERT_FALSE(Listed(named.name)) << "still a name only: the creator has not reached its worker";
  nodes_.erase(nodes_.begin());
  const auto died = std::chrono::steady_clock::now();
  ASSERT_TRUE(Pump([&] { return !Exists(RedisDirectory::RoomKey(named.name)); }, 20));
  EXPECT_LT(std::chrono::steady_clock::now() - died, std::chrono::milliseconds(2500)) << "1 s expiry";

  auto& b = ClientOf(survivor);
  ASSERT_TRUE(b.CreateRoom(named));
  ASSERT_TRUE(Pump([&] { return b.InRoom(); }));
  EXPECT_EQ(b.Room()->name, named.name);
}

// A heartbeat renews the listings it can and lists whole only what changed: a seat that
// a searcher was handed and never took must open the room again once it runs out.
TEST_F(RedisNodeTest, ASeatHandedToASearcherWhoNeverCameIsOfferedAgain) {
  auto& node = AddNode("host");
  auto& a = ClientOf(node);
  ASSERT_TRUE(a.CreateRoom(Typed(5)));
  ASSERT_TRUE(Pump([&] { return a.InRoom() && Listed(a.Room()->name); }));
  const std::string room = a.Room()->name;
  // What a claim leaves behind: the seat held for a little while, the room no longer open.
  const auto nowMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  ASSERT_TRUE(probe_->Run({"ZADD", "dd:seats:" + room, std::to_string(nowMs + 300), "no-show"}));
  ASSERT_TRUE(probe_->Run({"ZREM", "dd:open:1.0", room}));

  auto& b = ClientOf(node);
  ASSERT_TRUE(b.JoinRandomRoom({{"type", NetValue(5)}}, 2));
  ASSERT_TRUE(Pump([&] { return Log(b).randomFailed.has_value(); })) << "the only seat is held";
  ASSERT_TRUE(Pump([&] {
    const auto r = probe_->Run({"ZSCORE", "dd:open:1.0", room});
    return r && r->kind == RedisLink::Reply::Kind::String;
  })) << "the room stays closed to searchers after the seat ran out";
  auto& c = ClientOf(node);
  ASSERT_TRUE(c.JoinRandomRoom({{"type", NetValue(5)}}, 2));
  ASSERT_TRUE(Pump([&] { return c.InRoom(); }));
  EXPECT_EQ(c.Room()->name, room);
}

TEST_F(RedisNodeTest, RoomsPlayOnWhileRedisIsAwayAndAreListedAgainAfterItsRestart) {
  auto& node = AddNode("steady");
  auto& a = ClientOf(node);
  auto& b = ClientOf(node);
  ASSERT_TRUE(a.CreateRoom(Typed(3)));
  ASSERT_TRUE(Pump([&] { return a.InRoom() && Listed(a.Room()->name); }));
  const std::string room = a.Room()->name;

  StopRedis(SIGKILL);
  auto& c = ClientOf(node);
  ASSERT_TRUE(c.CreateRoom(Typed(3)));
  ASSERT_TRUE(Pump([&] { return Log(c).createFailed.has_value(); }));
  EXPECT_EQ(Log(c).createFailed->first, int(net::RefuseCode::Unavailable)) << Log(c).createFailed->second;
  ASSERT_TRUE(a.Call(0, "Note", net::CallTarget::All, {NetValue(1)}));
  ASSERT_TRUE(Pump([&] { return !Log(a).calls.empty(); })) << "the room in play keeps relaying";

  StartRedis();  // empty: it kept nothing
  ASSERT_TRUE(Pump([&] { return Listed(room) && Exists(RedisDirectory::NodeKey("steady")); }));
  ASSERT_TRUE(b.JoinRoom(room));
  ASSERT_TRUE(Pump([&] { return b.InRoom(); }));
  {
    std::lock_guard lock(linesMutex_);
    const auto told = [&](const char* state) {
      return std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) {
        return l.find(std::string("\"event\":\"redis\",\"state\":\"") + state) != std::string::npos;
      });
    };
    EXPECT_GE(told("down"), 1);
    EXPECT_LE(told("down"), 3) << "one line per change and thread (lobby, two workers), not one per try";
  }
}

// With --redis every node's lobby answers from the same boards, and a Redis that is
// away is a refusal with its reason, never a lost or made-up score.
TEST_F(RedisNodeTest, EveryNodeAnswersFromTheSameBoards) {
  auto& east = AddNode("east");
  auto& west = AddNode("west");
  auto& a = ClientOf(east);
  auto& b = ClientOf(west);
  std::string tokenA, tokenB;
  a.callbacks().onSignedIn = [&](const Message::SignedIn& m) { tokenA = m.token; };
  b.callbacks().onSignedIn = [&](const Message::SignedIn& m) { tokenB = m.token; };
  ASSERT_TRUE(a.SignIn("install-east-0000000001", "Ann"));
  ASSERT_TRUE(Pump([&] { return !tokenA.empty(); }));
  ASSERT_TRUE(b.SignIn("install-east-0000000001", "Ann"));  // the same install through the other node
  ASSERT_TRUE(Pump([&] { return !tokenB.empty(); }));
  EXPECT_EQ(tokenA, tokenB);
  std::optional<Message::ScoreAccepted> accepted;
  a.callbacks().onScoreAccepted = [&](const Message::ScoreAccepted& m) { accepted = m; };
  ASSERT_TRUE(a.SubmitScore(tokenA, "rank", 777));
  ASSERT_TRUE(Pump([&] { return accepted.has_value(); }));
  std::optional<Message::TopScores> top;
  b.callbacks().onTopScores = [&](const Message::TopScores& m) { top = m; };
  ASSERT_TRUE(b.RequestTop(tokenB, "rank", 20));
  ASSERT_TRUE(Pump([&] { return top.has_value(); }));
  ASSERT_EQ(top->rows.size(), 1u);
  EXPECT_EQ(top->rows[0].score, 777);
  EXPECT_TRUE(Exists("dd:board:rank")) << "a sorted set in Redis";

  StopRedis(SIGKILL);
  ASSERT_TRUE(a.SubmitScore(tokenA, "rank", 999));
  ASSERT_TRUE(Pump([&] { return !Log(a).refused.empty(); }));
  EXPECT_EQ(Log(a).refused.back().first, net::RefuseCode::Unavailable) << Log(a).refused.back().second;
}

}  // namespace
}  // namespace dd::server::test
