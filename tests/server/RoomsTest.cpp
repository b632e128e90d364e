/*
 * Checks how clients get to a server, into rooms and out again: the handshake, search by lobby
 * properties, room names, join refusals, master handover, player and room properties, and the
 * different ways a connection ends. A request's return value only says that it was started; the
 * outcome arrives while pumping and is read from the client's Log or its view of the room. So the
 * tests assert the call, pump until the outcome shows, and only then compare. A RawPeer stands in
 * where a real client would not misbehave as needed.
 */
#include <cctype>
#include <set>

#include "ServerFixture.h"
#include "server/RoomNames.h"

namespace dd::server::test {
namespace {

using RoomsTest = ServerFixture;

// Options for a two-seat room that a random search can find by type. Setting the property is not
// enough: only keys also named in lobbyKeys take part in the matching.
RoomClient::RoomOptions Lobby(int type) {
  RoomClient::RoomOptions o;
  o.maxPlayers = 2;
  o.props = {{"type", NetValue(type)}};
  o.lobbyKeys = {"type"};
  return o;
}

TEST_F(RoomsTest, HandshakeGivesRegionAndRefusesOtherProtocolsAndRegions) {
  auto& a = AddClient();
  EXPECT_EQ(a.RegionText(), "eu/*");

  RawPeer raw(server_->port());
  raw_.push_back(&raw);
  ASSERT_TRUE(PumpUntil([&] { return raw.connected; }));
  // A raw peer can claim any protocol version; one above the server's own is enough to be refused.
  raw.Send(Message{Message::Hello{net::kProtocolVersion + 1, "1.0", "", 20}});
  // Waiting for the disconnect also covers the Refused message, which has to arrive before the
  // connection closes for the checks below to find it.
  ASSERT_TRUE(PumpUntil([&] { return raw.disconnected; }));
  const auto* refused = raw.Last<Message::Refused>();
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->code, net::RefuseCode::BadProtocol);
  EXPECT_NE(refused->reason.find("protocol"), std::string::npos);
  EXPECT_EQ(raw.disconnectData, uint32_t(net::DisconnectReason::Refused));

  auto& b = AddClient("1.0", false);
  auto settings = Settings();
  // The server's region is "eu", as a's text showed, so this request cannot be met.
  settings.region = "us";
  ASSERT_TRUE(b.Connect(settings));
  ASSERT_TRUE(PumpUntil([&] { return Log(b).disconnected.has_value(); }));
  EXPECT_EQ(*Log(b).disconnected, RoomClient::DisconnectCause::Refused);
  EXPECT_NE(Log(b).disconnectReason.find("region"), std::string::npos);
  EXPECT_TRUE(a.IsConnected());
}

TEST_F(RoomsTest, ConnectToNothingReportsFailure) {
  auto& a = AddClient("1.0", false);
  auto settings = Settings();
  settings.port = 1;  // nothing listens there
  // Short, so that the attempt gives up well inside the 3 s this test waits.
  settings.timeoutMs = 300;
  ASSERT_TRUE(a.Connect(settings));
  ASSERT_TRUE(PumpUntil([&] { return Log(a).disconnected.has_value(); }, 3));
  EXPECT_EQ(*Log(a).disconnected, RoomClient::DisconnectCause::ConnectFailed);
  EXPECT_TRUE(a.Connect(Settings()));  // a failed attempt leaves the client reusable
  ASSERT_TRUE(PumpUntil([&] { return a.IsConnected(); }));
}

TEST_F(RoomsTest, RandomJoinMatchesLobbyPropertiesSizeAndVersion) {
  auto& host = AddClient();
  // With no room to find, the search has to report a failure instead of creating one.
  ASSERT_TRUE(host.JoinRandomRoom({{"type", NetValue(1)}}, 2));
  ASSERT_TRUE(PumpUntil([&] { return Log(host).randomFailed.has_value(); }));
  EXPECT_EQ(Log(host).randomFailed->first, int(net::RefuseCode::NoMatch));
  ASSERT_TRUE(host.CreateRoom(Lobby(1)));
  ASSERT_TRUE(PumpUntil([&] { return host.InRoom(); }));
  EXPECT_TRUE(Log(host).has("created"));
  EXPECT_TRUE(host.IsMasterClient());

  struct Case {
    const char* version;
    int type;
    uint8_t size;
    bool matches;
  };
  // The first three cases each differ from the hosted room in one respect: type, version, size.
  // The matching case has to come last, since it takes the second seat and would make any later
  // search fail for want of room.
  const Case cases[] = {{"1.0", 2, 2, false}, {"1.1", 1, 2, false}, {"1.0", 1, 3, false}, {"1.0", 1, 2, true}};
  for (const auto& c : cases) {
    auto& guest = AddClient(c.version);
    ASSERT_TRUE(guest.JoinRandomRoom({{"type", NetValue(c.type)}}, c.size));
    // Waits for either outcome, so a wrong result shows up in the comparison below and not as a
    // timeout.
    ASSERT_TRUE(PumpUntil([&] { return guest.InRoom() || Log(guest).randomFailed.has_value(); }));
    EXPECT_EQ(guest.InRoom(), c.matches) << c.version << " type " << c.type << " size " << int(c.size);
  }
  ASSERT_TRUE(PumpUntil([&] { return host.Room()->players.size() == 2; }));
  // A full room is no longer offered.
  auto& late = AddClient();
  ASSERT_TRUE(late.JoinRandomRoom({{"type", NetValue(1)}}, 2));
  ASSERT_TRUE(PumpUntil([&] { return Log(late).randomFailed.has_value(); }));
}

TEST_F(RoomsTest, FilterOnlyMatchesLobbyVisibleKeys) {
  auto& host = AddClient();
  auto options = Lobby(1);
  // Set on the room but left out of lobbyKeys.
  options.props["secret"] = NetValue(5);
  ASSERT_TRUE(host.CreateRoom(options));
  ASSERT_TRUE(PumpUntil([&] { return host.InRoom(); }));
  auto& guest = AddClient();
  // The type alone would match and the value of secret is right, so only its missing lobby key can
  // make this search fail.
  ASSERT_TRUE(guest.JoinRandomRoom({{"type", NetValue(1)}, {"secret", NetValue(5)}}, 2));
  ASSERT_TRUE(PumpUntil([&] { return Log(guest).randomFailed.has_value(); }));
}

TEST_F(RoomsTest, ServerNamedRoomsAreUniqueAlphanumericAndPrivateOnesHidden) {
  std::set<std::string> names;
  for (int i = 0; i < 3; ++i) {
    auto& c = AddClient();
    RoomClient::RoomOptions o;
    o.visible = false;
    ASSERT_TRUE(c.CreateRoom(o));
    ASSERT_TRUE(PumpUntil([&] { return c.InRoom(); }));
    const auto& name = c.Room()->name;
    EXPECT_GE(name.size(), 17u);  // 17 symbols of 62 carry over 96 bits
    for (char ch : name) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(ch))) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 3u);
  auto& searcher = AddClient();
  // The filter sets no property conditions, so a visible room could not be ruled out by its type
  // here.
  ASSERT_TRUE(searcher.JoinRandomRoom({}, 0));
  ASSERT_TRUE(PumpUntil([&] { return Log(searcher).randomFailed.has_value(); }));
  // Hidden means left out of searches only; whoever knows the name can still join.
  ASSERT_TRUE(searcher.JoinRoom(*names.begin()));
  ASSERT_TRUE(PumpUntil([&] { return searcher.InRoom(); }));
  EXPECT_EQ(searcher.Room()->name, *names.begin());

  std::set<std::string> drawn;
  // The set swallows duplicates, so a size of 1000 after 1000 draws means that no name came twice.
  for (int i = 0; i < 1000; ++i) drawn.insert(RoomNames::Draw().value());
  EXPECT_EQ(drawn.size(), 1000u);
}

TEST_F(RoomsTest, JoinByNameRefusesFullClosedUnknownAndBadNames) {
  auto& a = AddClient();
  auto& b = AddClient();
  // Two seats and two players: this is the full room of the cases below.
  MakeRoom(a, {&b}, 2);
  auto& c = AddClient();
  auto& d = AddClient();
  RoomClient::RoomOptions open;
  open.name = "OpenRoom";
  ASSERT_TRUE(d.CreateRoom(open));
  ASSERT_TRUE(PumpUntil([&] { return d.InRoom(); }));
  ASSERT_TRUE(d.SetRoomOpen(false));
  // Waits until the closing has come back to d, so that c cannot ask while the room still counts
  // as open.
  ASSERT_TRUE(PumpUntil([&] { return !d.Room()->open; }));

  const std::pair<std::string, net::RefuseCode> cases[] = {
      {a.Room()->name, net::RefuseCode::RoomFull},
      {"OpenRoom", net::RefuseCode::RoomClosed},
      {"NoSuchRoom", net::RefuseCode::UnknownRoom},
      {"bad name!", net::RefuseCode::UnknownRoom},
  };
  for (const auto& [name, code] : cases) {
    // Without the reset, the failure of the previous round would satisfy the wait at once and its
    // code would be compared with the wrong case.
    Log(c).joinFailed.reset();
    ASSERT_TRUE(c.JoinRoom(name));
    ASSERT_TRUE(PumpUntil([&] { return Log(c).joinFailed.has_value(); })) << name;
    EXPECT_EQ(Log(c).joinFailed->first, int(code)) << name;
    EXPECT_FALSE(Log(c).joinFailed->second.empty());
    EXPECT_FALSE(c.InRoom());
  }
  // A client-chosen name that is taken or unsafe is refused at creation.
  for (const std::string& name : std::vector<std::string>{"OpenRoom", "has space", std::string(65, 'x')}) {
    // OpenRoom is closed by now but still exists, so its name stays taken. The other two fail on
    // their form: a space, and 65 characters. Only the fact of the refusal is checked, not its
    // code.
    Log(c).createFailed.reset();
    RoomClient::RoomOptions o;
    o.name = name;
    ASSERT_TRUE(c.CreateRoom(o));
    ASSERT_TRUE(PumpUntil([&] { return Log(c).createFailed.has_value(); })) << name;
  }
}

TEST_F(RoomsTest, PlayersInJoinOrderAndMasterHandedOnToLowestActor) {
  auto& a = AddClient();
  auto& b = AddClient();
  auto& c = AddClient();
  MakeRoom(a, {&b, &c});
  ASSERT_TRUE(PumpUntil([&] { return b.Room()->players.size() == 3; }));
  std::vector<uint32_t> order;
  // Read from c, the last to join, which did not see the others enter and has to be told of them
  // in order.
  for (const auto& p : c.Room()->players) order.push_back(p.actor);
  EXPECT_EQ(order, (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_TRUE(a.IsMasterClient());
  EXPECT_EQ(b.NextPlayer()->actor, 3u);
  EXPECT_EQ(c.NextPlayer()->actor, 1u);  // wraps round

  ASSERT_TRUE(a.LeaveRoom());
  // Waits on c's log and on a, since the handover and a's own leaving reach different clients.
  ASSERT_TRUE(PumpUntil([&] { return Log(c).has("master 2") && !a.InRoom(); }));
  EXPECT_TRUE(b.IsMasterClient());
  EXPECT_FALSE(c.IsMasterClient());
  EXPECT_TRUE(Log(a).has("left"));
  EXPECT_TRUE(a.IsConnected());  // leaving keeps the connection
  // The leave comes before the handover, and both reach everyone.
  const auto& events = Log(c).events;
  const auto left = std::find(events.begin(), events.end(), "left 1");
  const auto master = std::find(events.begin(), events.end(), "master 2");
  // find gives end() for a missing entry, so the comparison also fails if "left 1" was never
  // logged; "master 2" is known to be there from the wait above.
  EXPECT_LT(left, master);
  EXPECT_TRUE(Log(b).has("master 2"));
  // Outside a room there is no next player, and the result is empty rather than the last known
  // properties.
  EXPECT_TRUE(a.NextPlayerProperties().empty());
}

TEST_F(RoomsTest, PropertiesSetBeforeAndAfterJoiningReachEveryone) {
  auto& a = AddClient();
  a.SetLocalPlayerProperties({{"rank", NetValue(7)}, {"skin", NetValue(2)}});
  auto& b = AddClient("1.0", false);
  // Has to be kept by the client until there is a room to show it in.
  b.SetLocalPlayerProperties({{"rank", NetValue(3)}});  // before even connecting
  ASSERT_TRUE(b.Connect(Settings()));
  ASSERT_TRUE(PumpUntil([&] { return b.IsConnected(); }));
  MakeRoom(a, {&b}, 2);
  // With two players, each one's next player is the other.
  EXPECT_EQ(b.NextPlayerProperties().at("rank"), NetValue(7));
  EXPECT_EQ(a.NextPlayerProperties().at("rank"), NetValue(3));

  ASSERT_TRUE(a.SetRoomProperties({{"level", NetValue(4)}}));
  // An update merges into what is there: skin is added and rank goes, while keys it does not name
  // would stay.
  b.SetLocalPlayerProperties({{"rank", NetValue()}, {"skin", NetValue(9)}});  // Nil removes
  // The level comes from a and the player properties from b, in separate messages, so the wait
  // names all three effects.
  ASSERT_TRUE(PumpUntil([&] {
    return b.Room()->props.count("level") && a.NextPlayerProperties().count("skin") &&
           !a.NextPlayerProperties().count("rank");
  }));
  EXPECT_EQ(b.Room()->props.at("level"), NetValue(4));
}

TEST_F(RoomsTest, VanishedClientIsNoticedWithinTheTimeout) {
  auto& a = AddClient();
  RoomClient::RoomOptions o;
  o.name = "R";
  ASSERT_TRUE(a.CreateRoom(o));
  ASSERT_TRUE(PumpUntil([&] { return a.InRoom(); }));
  RawPeer raw(server_->port());
  raw_.push_back(&raw);
  ASSERT_TRUE(PumpUntil([&] { return raw.connected; }));
  raw.Send(Message{Message::Hello{net::kProtocolVersion, "1.0", "", 20}});
  // Sent right behind the Hello without waiting for an answer; the server has to handle the two in
  // order.
  raw.Send(Message{Message::JoinRoom{"R"}});
  ASSERT_TRUE(PumpUntil([&] { return Log(a).has("entered 2"); }));
  // Goes without a goodbye. The server can notice it only by silence, and a hears "vanished 2"
  // where a proper leave would give "left 2".
  raw.Vanish();
  raw_.clear();
  const auto start = std::chrono::steady_clock::now();
  // The wait is longer than the 2 s limit below, so a late notice fails there as too slow and not
  // as missing.
  ASSERT_TRUE(PumpUntil([&] { return Log(a).has("vanished 2"); }, 3));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // Only a is left; the vanished peer must no longer be counted.
  EXPECT_EQ(server_->counters().clients, 1u);
}

TEST_F(RoomsTest, ServerGoingAwayIsReportedToTheClient) {
  auto& a = AddClient();
  // An orderly end: the client is told, and reports ServerClosed instead of a timeout.
  server_->Shutdown();
  ASSERT_TRUE(PumpUntil([&] { return Log(a).disconnected.has_value(); }));
  EXPECT_EQ(*Log(a).disconnected, RoomClient::DisconnectCause::ServerClosed);
}

// A server killed outright says nothing; the client tells it apart from a goodbye.
TEST_F(RoomsTest, ServerThatFallsSilentIsATimeoutWithItsReason) {
  auto& a = AddClient();
  // From here server_ is null, so nothing further down may use it.
  server_.reset();  // no goodbye, as after kill -9
  // The client has to sit out its own timeout first, hence the longer wait.
  ASSERT_TRUE(PumpUntil([&] { return Log(a).disconnected.has_value(); }, 4));
  EXPECT_EQ(*Log(a).disconnected, RoomClient::DisconnectCause::Timeout);
  EXPECT_NE(Log(a).disconnectReason.find("stopped answering"), std::string::npos) << Log(a).disconnectReason;
}

}  // namespace
}  // namespace dd::server::test
