// A node of several threads: the lobby in the test's thread, rooms on worker threads,
// clients moved between them by redirects.
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <mutex>

#include "ServerFixture.h"
#include "server/Matchmaker.h"
#include "server/Node.h"

namespace dd::server::test {
namespace {

// ServerFixture's clients and logs, with a node in the server's place.
class NodeTest : public ServerFixture {
 protected:
  // Left empty so that the fixture's own SetUp does not run: each test picks its worker count and
  // starts the node itself.
  void SetUp() override {}
  void StartNode(uint32_t workers, double statsSeconds = 0) {
    ServerOptions o = TestOptions();
    o.workers = workers;
    o.statsSeconds = statsSeconds;
    // The callback can run on worker threads as well as in the test's thread, so the append is
    // made under the lock.
    node_ = std::make_unique<Node>(o, [this](const std::string& line) {
      std::lock_guard lock(linesMutex_);
      lines_.push_back(line);
    });
    std::string error;
    ASSERT_TRUE(node_->Start(error)) << error;
    // The fixture's clients connect to the server's port: the lobby's.
    server_.reset();
    lobbyPort_ = node_->port();
  }
  // Connects a new client to the lobby and waits until it is in. Needs lobbyPort_, so StartNode or
  // a lone lobby has to come first. The 600 ms connect timeout is what the dead-worker test
  // measures against.
  RoomClient& Client(std::string version = "1.0") {
    auto& c = AddClient(version, false);
    RoomClient::Settings s;
    s.gameVersion = version;
    s.timeoutMs = 1000;
    s.port = lobbyPort_;
    s.connectTimeoutMs = 600;
    EXPECT_TRUE(c.Connect(s));
    EXPECT_TRUE(Pump([&] { return c.IsConnected(); }));
    return c;
  }
  // Runs the lobby, the clients and the raw peers in the test's thread until done() holds. The
  // condition is tested after each pass, so the network is served at least once before the first
  // look. Returns false when the time is up.
  bool Pump(const std::function<bool()>& done, double seconds = 3.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      // A test has either a node or a lone lobby, and the other pointer stays null.
      if (node_) node_->Step(0);
      if (lobby_) lobby_->Step(0);
      for (auto& c : clients_) c->Service();
      // A raw peer moves only if the test has put it in raw_.
      for (auto* r : raw_) r->Service();
      if (done()) return true;
      // The workers run on threads of their own; the short sleep gives them time without spinning.
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return false;
  }
  // The rooms live on other threads, so the sum may lag behind what a client has just seen. Where
  // a change is still under way, pump until the number is reached.
  size_t RoomsOnWorkers() const {
    size_t n = 0;
    for (size_t i = 0; i < node_->workerCount(); ++i) n += node_->workerRooms(i);
    return n;
  }
  // Hands out a copy, so the caller can walk the lines while the node goes on logging.
  std::vector<std::string> Lines() {
    std::lock_guard lock(linesMutex_);
    return lines_;
  }

  std::unique_ptr<Node> node_;
  std::unique_ptr<RoomServer> lobby_;  // a lone lobby, for a worker that is not there
  // Zero until a lobby has started; Client() connects here.
  uint16_t lobbyPort_ = 0;
  // Guards lines_, which the node's log callback fills and Lines() copies.
  std::mutex linesMutex_;
  std::vector<std::string> lines_;
};

// A room that searches can find by its type: the property is also named in lobbyKeys. With the
// default size of 2, the creator and one more player fill it.
RoomClient::RoomOptions Typed(int type, uint8_t size = 2) {
  RoomClient::RoomOptions o;
  o.maxPlayers = size;
  o.props = {{"type", NetValue(type)}};
  o.lobbyKeys = {"type"};
  return o;
}

TEST_F(NodeTest, TwoClientsMeetAcrossTheHandOver) {
  StartNode(2);
  auto& a = Client();
  auto& b = Client();
  // The game's own search: a random join, and a room of its own when none matches.
  ASSERT_TRUE(a.JoinRandomRoom({{"type", NetValue(7)}}, 2));
  ASSERT_TRUE(Pump([&] { return Log(a).randomFailed.has_value(); }));
  EXPECT_EQ(Log(a).randomFailed->first, int(net::RefuseCode::NoMatch));
  ASSERT_TRUE(a.CreateRoom(Typed(7)));
  EXPECT_TRUE(a.IsConnected()) << "the move to the worker is not the game's business";
  ASSERT_TRUE(Pump([&] { return a.InRoom(); }));
  ASSERT_TRUE(b.JoinRandomRoom({{"type", NetValue(7)}}, 2));
  // Waits for both sides: b being inside does not mean that a has heard of it yet.
  ASSERT_TRUE(Pump([&] { return b.InRoom() && a.Room()->players.size() == 2; }));
  EXPECT_EQ(b.Room()->name, a.Room()->name);
  EXPECT_EQ(a.Room()->master, a.LocalActor());
  // One room in total shows that the search sent b to the worker holding a's room and made no
  // second one.
  EXPECT_EQ(RoomsOnWorkers(), 1u);

  ASSERT_TRUE(b.Call(0, "Note", net::CallTarget::Others, {NetValue(41)}));
  ASSERT_TRUE(Pump([&] { return !Log(a).calls.empty(); }));
  EXPECT_EQ(Log(a).calls[0].first, b.LocalActor());
  for (auto* c : {&a, &b}) {
    EXPECT_EQ(std::count(Log(*c).events.begin(), Log(*c).events.end(), "connected"), 1) << "one connect, seen once";
    EXPECT_FALSE(Log(*c).disconnected.has_value());
  }
  // A full room is no longer offered to searchers.
  auto& late = Client();
  ASSERT_TRUE(late.JoinRandomRoom({{"type", NetValue(7)}}, 2));
  // The filter and size fit a's room, so only its two taken seats can explain the failure.
  ASSERT_TRUE(Pump([&] { return Log(late).randomFailed.has_value(); }));
}

TEST_F(NodeTest, PrivateRoomsByNameSpreadOverTheWorkers) {
  StartNode(2);
  std::vector<RoomClient*> hosts;
  for (int i = 0; i < 4; ++i) {
    auto& h = Client();
    RoomClient::RoomOptions o;
    o.name = "table" + std::to_string(i);
    // Hidden from searches, but still to be joined by name, as the guest does below.
    o.visible = false;
    ASSERT_TRUE(h.CreateRoom(o));
    ASSERT_TRUE(Pump([&] { return h.InRoom(); }));
    hosts.push_back(&h);
  }
  // Four rooms on two workers must end up two and two; any other split fails.
  ASSERT_TRUE(Pump([&] { return node_->workerRooms(0) == 2 && node_->workerRooms(1) == 2; }))
      << node_->workerRooms(0) << " and " << node_->workerRooms(1);

  auto& guest = Client();
  ASSERT_TRUE(guest.JoinRoom("table2"));
  ASSERT_TRUE(Pump([&] { return guest.InRoom(); }));
  EXPECT_EQ(guest.Room()->name, "table2");
  ASSERT_TRUE(Pump([&] { return hosts[2]->Room()->players.size() == 2; }));

  struct Case {
    std::string name;
    net::RefuseCode code;
  };
  // A name taken on a worker and a name nobody holds must both be told apart by the lobby. The
  // first fails through createFailed, the second through joinFailed.
  for (const Case& c : {Case{"table1", net::RefuseCode::RoomExists}, Case{"nobody", net::RefuseCode::UnknownRoom}}) {
    auto& x = Client();
    if (c.code == net::RefuseCode::RoomExists) {
      RoomClient::RoomOptions o;
      o.name = c.name;
      ASSERT_TRUE(x.CreateRoom(o));
      ASSERT_TRUE(Pump([&] { return Log(x).createFailed.has_value(); })) << c.name;
      EXPECT_EQ(Log(x).createFailed->first, int(c.code)) << c.name;
    } else {
      ASSERT_TRUE(x.JoinRoom(c.name));
      ASSERT_TRUE(Pump([&] { return Log(x).joinFailed.has_value(); })) << c.name;
      EXPECT_EQ(Log(x).joinFailed->first, int(c.code)) << c.name;
    }
  }
}

TEST_F(NodeTest, AfterLeavingARoomTheNextSearchGoesThroughTheLobby) {
  StartNode(2);
  auto& a = Client();
  ASSERT_TRUE(a.CreateRoom(Typed(3)));
  ASSERT_TRUE(Pump([&] { return a.InRoom(); }));
  ASSERT_TRUE(a.LeaveRoom());
  // Waits for the worker to drop the empty room too, not just for the client to be out, so the
  // search below has nothing left to find.
  ASSERT_TRUE(Pump([&] { return !a.InRoom() && RoomsOnWorkers() == 0; }));
  // Asked of the worker, sent back to the lobby, asked again there: the room is gone.
  ASSERT_TRUE(a.JoinRandomRoom({{"type", NetValue(3)}}, 2));
  ASSERT_TRUE(Pump([&] { return Log(a).randomFailed.has_value(); }));
  EXPECT_EQ(Log(a).randomFailed->first, int(net::RefuseCode::NoMatch));
  // The same client goes through lobby and worker a second time, with no disconnect showing in its
  // log.
  ASSERT_TRUE(a.CreateRoom(Typed(3)));
  ASSERT_TRUE(Pump([&] { return a.InRoom(); }));
  EXPECT_FALSE(Log(a).disconnected.has_value());
}

TEST_F(NodeTest, HandOverToADeadWorkerFailsWithinTheConnectTimeout) {
  // A worker port where nothing answers: bound once, then let go.
  const int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in addr is zero, so the system picks a free one. getsockname then reads it back,
  // which has to happen before the socket is closed.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
  const uint16_t deadPort = ntohs(addr.sin_port);
  ::close(sock);

  // Plain mailboxes take the place of a worker thread: the lobby can post an admission, but nobody
  // picks it up.
  Mailbox<Admission> admissions;
  Mailbox<WorkerReport> reports;
  Matchmaker matchmaker({{deadPort, &admissions}}, reports, 15);
  lobby_ = std::make_unique<RoomServer>(TestOptions());
  // The lobby has to know its matchmaker before it starts serving. The only worker in the book is
  // the dead port.
  lobby_->ServeAsLobby(matchmaker);
  std::string error;
  ASSERT_TRUE(lobby_->Start(error)) << error;
  lobbyPort_ = lobby_->port();
  server_.reset();

  auto& a = Client();
  ASSERT_TRUE(a.CreateRoom(Typed(1)));
  const auto asked = std::chrono::steady_clock::now();
  ASSERT_TRUE(Pump([&] { return Log(a).disconnected.has_value(); }, 3));
  // Two seconds leave slack over the 600 ms for a slow machine, yet stay below the 3 seconds that
  // Pump would wait.
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(2)) << "within its 600 ms connect timeout";
  EXPECT_EQ(*Log(a).disconnected, RoomClient::DisconnectCause::ConnectFailed);
  // The reason names the worker's port, which shows that the client failed at the redirect and not
  // at the lobby.
  EXPECT_NE(Log(a).disconnectReason.find(std::to_string(deadPort)), std::string::npos) << Log(a).disconnectReason;
  EXPECT_FALSE(a.IsConnected());
  EXPECT_FALSE(a.InRoom());
  EXPECT_EQ(admissions.TakeAll().size(), 1u) << "the lobby admitted it before sending it on";
}

TEST_F(NodeTest, WorkersTakeOnlyAdmittedClients) {
  StartNode(1);
  RawPeer raw(node_->workerPort(0));
  raw_.push_back(&raw);
  ASSERT_TRUE(Pump([&] { return raw.connected; }));
  // The handshake itself needs no admission, even on a worker; what comes after it does.
  raw.Send(Message{Message::Hello{net::kProtocolVersion, "1.0", "", 20}});
  ASSERT_TRUE(Pump([&] { return raw.Last<Message::Welcome>() != nullptr; }));

  raw.Send(Message{Message::Admit{"forged-token-of-twenty"}});
  ASSERT_TRUE(Pump([&] { return raw.Last<Message::Refused>() != nullptr; }));
  // The refusal leaves the connection open, so the same peer can go on to ask for a room.
  EXPECT_EQ(raw.Last<Message::Refused>()->code, net::RefuseCode::NotAdmitted);
  EXPECT_EQ(RoomsOnWorkers(), 0u);

  // Room requests made straight to a worker are sent to the lobby, with no admission.
  raw.Send(Message{Message::CreateRoom{"mine", 2, true, true, {}, {}}});
  ASSERT_TRUE(Pump([&] { return raw.Last<Message::Redirect>() != nullptr; }));
  const auto* back = raw.Last<Message::Redirect>();
  // The redirect leads back to the lobby. Its empty token means there is nothing to present there,
  // and request repeats which kind of message has to be asked again.
  EXPECT_EQ(back->port, node_->port());
  EXPECT_TRUE(back->token.empty());
  EXPECT_EQ(back->request, net::MessageType::CreateRoom);

  // Through the lobby, the same worker takes a client in.
  auto& a = Client("2.0");
  ASSERT_TRUE(a.CreateRoom(Typed(1)));
  ASSERT_TRUE(Pump([&] { return a.InRoom(); }));
  // There is one worker, so this is the one that refused the raw peer. The count of 1 also shows
  // that the room "mine" was never made.
  EXPECT_EQ(RoomsOnWorkers(), 1u);
}

TEST_F(NodeTest, DrainingRefusesNewRoomsAndLetsRoomsInPlayFinish) {
  StartNode(2);
  auto& a = Client();
  auto& b = Client();
  ASSERT_TRUE(a.CreateRoom(Typed(5)));
  ASSERT_TRUE(Pump([&] { return a.InRoom(); }));
  ASSERT_TRUE(b.JoinRandomRoom({{"type", NetValue(5)}}, 2));
  ASSERT_TRUE(Pump([&] { return b.InRoom(); }));

  node_->BeginDrain();
  // A draining node still takes connections; it is the new room that gets refused.
  auto& c = Client();
  ASSERT_TRUE(c.CreateRoom(Typed(6)));
  ASSERT_TRUE(Pump([&] { return Log(c).createFailed.has_value(); }));
  EXPECT_EQ(Log(c).createFailed->first, int(net::RefuseCode::Draining));
  EXPECT_FALSE(node_->Drained()) << "a room is still in play";

  ASSERT_TRUE(a.Call(0, "Note", net::CallTarget::Others, {NetValue(1)}));
  ASSERT_TRUE(Pump([&] { return !Log(b).calls.empty(); })) << "the room in play still relays";
  a.LeaveRoom();
  b.LeaveRoom();
  // Both players have left, but the node counts as drained only once the worker has closed the
  // room, hence the wait.
  ASSERT_TRUE(Pump([&] { return node_->Drained(); }));
}

TEST_F(NodeTest, StatsLinesPerWorkerAndForTheNode) {
  // A line every 50 ms, so each kind turns up many times within Pump's 3 seconds.
  StartNode(2, 0.05);
  auto& a = Client();
  ASSERT_TRUE(a.CreateRoom(Typed(1)));
  ASSERT_TRUE(Pump([&] { return a.InRoom(); }));
  const auto has = [&](const std::string& needle) {
    for (const auto& l : Lines())
      if (l.find(needle) != std::string::npos) return true;
    return false;
  };
  // Each thread prints on its own clock; wait for every kind of line.
  ASSERT_TRUE(Pump([&] {
    // These are plain substring searches, so the order of the fields within a line matters as well
    // as their values.
    return has("\"event\":\"node-stats\",\"workers\":2,\"rooms\":1") && has("\"event\":\"stats\",\"worker\":0,") &&
           has("\"event\":\"stats\",\"worker\":1,") && has("\"event\":\"stats\",\"role\":\"lobby\",");
  }));
  // Checks that each field occurs in some line, whichever thread wrote it.
  for (const char* field : {"\"in_per_s\":", "\"out_per_s\":", "\"states_superseded\":", "\"queue_bytes\":",
                            "\"relay_p99_ms\":", "\"clients\":"})
    EXPECT_TRUE(has(field)) << field;
}

// The lobby's seat book: a seat handed to one searcher is not offered to the next
// until the first has taken it or let its admission run out.
TEST(Matchmaker, SeatsReservedForSearchersAndPlacedOnTheLeastLoaded) {
  // No threads here: the test reads the admissions and posts the reports that workers would send.
  Mailbox<Admission> w0, w1;
  Mailbox<WorkerReport> reports;
  Matchmaker m({{1000, &w0}, {1001, &w1}}, reports, 5);
  net::Message::CreateRoom request{"", 2, true, true, {{"type", NetValue(1)}}, {"type"}};
  const auto first = m.Create("1.0", "r1", request);
  ASSERT_TRUE(first.redirect);
  // With no rooms anywhere the first worker wins the tie. r1 then counts against it at once,
  // before it is built, so r2 goes to port 1001.
  EXPECT_EQ(first.redirect->port, 1000);
  EXPECT_EQ(m.Create("1.0", "r2", request).redirect->port, 1001) << "the worker with fewer rooms";
  // The name is taken from Create on, though no worker has listed the room yet.
  EXPECT_EQ(m.Create("1.0", "r1", request).code, net::RefuseCode::RoomExists);

  // Not offered until the worker says the creator is inside.
  EXPECT_FALSE(m.JoinRandom("1.0", {{"type", NetValue(1)}}, 2).redirect);
  const auto admission = w0.TakeAll().at(0);
  // The same token goes to the worker by mailbox and to the client by redirect; that is how the
  // two are matched.
  EXPECT_EQ(admission.token, first.redirect->token);
  ASSERT_TRUE(admission.create);
  RoomListing listing{"r1", "1.0", 2, 1, true, true, {{"type", NetValue(1)}}, {"type"}};
  // Listed is posted before AdmissionUsed. A used admission for a room that was never listed makes
  // the book forget the room, as the next test shows.
  reports.Post({WorkerReport::Kind::Listed, 0, listing, {}});
  WorkerReport used{WorkerReport::Kind::AdmissionUsed, 0, {}, admission.token};
  used.listing.name = "r1";
  reports.Post(used);

  struct Search {
    std::string version;
    net::PropertyTable filter;
    uint8_t size;
    bool found;
  };
  // The first four searches each miss on one point: version, value, key, then size. The last gives
  // size 0, which fits any size, and must stay last because a hit reserves the seat. No Absorb is
  // called before them, so the search itself has to take in the posted reports.
  for (const Search& s :
       {Search{"2.0", {{"type", NetValue(1)}}, 2, false}, Search{"1.0", {{"type", NetValue(2)}}, 2, false},
        Search{"1.0", {{"other", NetValue(1)}}, 2, false}, Search{"1.0", {{"type", NetValue(1)}}, 3, false},
        Search{"1.0", {{"type", NetValue(1)}}, 0, true}})
    EXPECT_EQ(m.JoinRandom(s.version, s.filter, s.size).redirect.has_value(), s.found) << s.version << int(s.size);
  // That last search holds the one free seat.
  EXPECT_FALSE(m.JoinRandom("1.0", {{"type", NetValue(1)}}, 2).redirect);
  // One player inside and one seat reserved make 2 of 2, so joining by name is refused as well.
  EXPECT_EQ(m.Join("1.0", "r1").code, net::RefuseCode::RoomFull);
  // Its admission runs out unused: the seat is free again.
  m.Absorb(SteadyClock::now() + std::chrono::seconds(30));
  // Absorb is given the time, so the expiry is tested without waiting for it.
  EXPECT_TRUE(m.JoinRandom("1.0", {{"type", NetValue(1)}}, 2).redirect);
  EXPECT_FALSE(m.Has("r2")) << "a room whose creator never came was never made";

  reports.Post({WorkerReport::Kind::Closed, 0, listing, {}});
  m.Absorb(SteadyClock::now());
  // The seat reserved just above does not keep the room alive: once closed it is unknown, not
  // full.
  EXPECT_EQ(m.Join("1.0", "r1").code, net::RefuseCode::UnknownRoom);
}

// A worker that turns the creator away (its name taken there, or the worker full) still
// reports the admission used: the name is free again at once, not when the admission
// would have run out.
TEST(Matchmaker, ARoomWhoseCreatorWasTurnedAwayIsForgottenAtOnce) {
  Mailbox<Admission> w0;
  Mailbox<WorkerReport> reports;
  Matchmaker m({{1000, &w0}}, reports, 15);
  net::Message::CreateRoom request{"", 2, true, true, {}, {}};
  const auto made = m.Create("1.0", "r1", request);
  ASSERT_TRUE(made.redirect);
  // No report has come in and the admission is still running, so the name stays held.
  m.Absorb(SteadyClock::now());
  EXPECT_TRUE(m.Has("r1")) << "held for its creator";
  // Only the admission is reported, with no Listed before it: the creator arrived but no room came
  // of it.
  WorkerReport used{WorkerReport::Kind::AdmissionUsed, 0, {}, made.redirect->token};
  used.listing.name = "r1";
  reports.Post(used);
  m.Absorb(SteadyClock::now());
  EXPECT_FALSE(m.Has("r1"));
  EXPECT_TRUE(m.Create("1.0", "r1", request).redirect) << "the name can be used again";
}

// The program drains on SIGTERM and exits 0 when no room is in play.
TEST(ServerPrograms, TermDrainsAndExitsZero) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    ::execl(DD_SERVER_EXE, DD_SERVER_EXE, "--listen", "127.0.0.1:0", "--region", "eu", "--workers", "2", nullptr);
    ::_exit(127);
  }
  ::close(out[1]);
  // The stream now owns the read end, so fclose closes it. The parent's write end is already
  // closed, so fgets sees the end of the output if the child dies early.
  FILE* lines = ::fdopen(out[0], "r");
  char line[512];
  bool workers = false;
  while (std::fgets(line, sizeof line, lines))
    if ((workers = std::string(line).find("\"event\":\"workers\"") != std::string::npos)) break;
  EXPECT_TRUE(workers) << "the node says where its workers listen";
  ::kill(pid, SIGTERM);
  int status = 0;
  // The pipe stays open until the child is gone, so it can still print while draining.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  std::fclose(lines);
  // True only for a normal exit; a process killed by the signal itself would fail here.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ServerOptions, WorkersDefaultToTheCoresWithinTheCap) {
  std::string error;
  const auto plain = ServerOptions::Parse({"--listen", "127.0.0.1:0", "--region", "eu"}, error);
  ASSERT_TRUE(plain);
  EXPECT_GE(plain->WorkerCount(), 1u);
  EXPECT_LE(plain->WorkerCount(), ServerOptions::kDefaultWorkers);
  // An explicit 0 is kept as it is and not replaced by the default.
  EXPECT_EQ(ServerOptions::Parse({"--listen", "h:0", "--region", "eu", "--workers", "0"}, error)->WorkerCount(), 0u);
  EXPECT_EQ(ServerOptions::Parse({"--listen", "h:0", "--region", "eu", "--workers", "3"}, error)->WorkerCount(), 3u);
  struct Shared {
    std::vector<std::string> args;
    bool ok;
  };
  const std::vector<std::string> base{"--listen", "127.0.0.1:0", "--region", "eu"};
  // Of the five, only an address with a node id passes. The others fail on a missing id, no
  // workers, port 0, and a space in the id.
  for (const Shared& c :
       {Shared{{"--redis", "127.0.0.1:6379", "--node-id", "n1"}, true}, Shared{{"--redis", "127.0.0.1:6379"}, false},
        Shared{{"--redis", "127.0.0.1:6379", "--node-id", "n1", "--workers", "0"}, false},
        Shared{{"--redis", "127.0.0.1:0", "--node-id", "n1"}, false},
        Shared{{"--redis", "127.0.0.1:6379", "--node-id", "a b"}, false}}) {
    auto args = base;
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(ServerOptions::Parse(args, error).has_value(), c.ok) << c.args[c.args.size() - 1] << ": " << error;
  }
  EXPECT_FALSE(
      ServerOptions::Parse({"--listen", "0.0.0.0:7000", "--region", "eu", "--redis", "h:1", "--node-id", "n"}, error))
      << "other nodes cannot send players to all interfaces";
  // Above the range, below it, and not a number; a count of 3 passed above.
  for (const char* bad : {"17", "-1", "x"})
    EXPECT_FALSE(ServerOptions::Parse({"--listen", "h:0", "--region", "eu", "--workers", bad}, error)) << bad;
}

}  // namespace
}  // namespace dd::server::test
