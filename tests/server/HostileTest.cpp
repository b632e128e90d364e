#include <set>

#include "ServerFixture.h"

namespace dd::server::test {
namespace {

using net::CallTarget;
using net::RefuseCode;

constexpr int kGameType = 7;

PropertyTable ManyKeys(const std::string& prefix, int count) {
  PropertyTable t;
  for (int i = 0; i < count; ++i) t[prefix + std::to_string(i)] = NetValue(i);
  return t;
}

// One hostile client (or socket) against a server with an honest room in it: a
// master and a member in a lobby-visible room of the game's type.
struct HostileTest : ServerFixture {
  // The cases of the table reach the fixture through these.
  using ServerFixture::AddClient;
  using ServerFixture::Log;
  using ServerFixture::PumpFor;
  using ServerFixture::PumpUntil;
  using ServerFixture::raw_;
  using ServerFixture::server_;
  using ServerFixture::Settings;

  struct World {
    RoomClient* host = nullptr;
    RoomClient* member = nullptr;
    RoomClient* attacker = nullptr;
    RoomClient* seldom = nullptr;   // a member that asked for a slow state stream
    std::set<uint32_t> statesRead;  // objects whose state reached it
    std::string target;             // the room a newcomer joins afterwards
    size_t maxQueued = 0;
  };
  struct Case {
    const char* name;
    std::function<void(ServerOptions&)> configure;
    std::function<void(HostileTest&, World&)> attack;
    std::function<void(HostileTest&, World&)> check;
  };

  void SetUp() override {}

  void Reset(const Case& c) {
    clients_.clear();
    logs_.clear();
    raw_.clear();
    auto options = TestOptions();
    options.maxMessageBytes = 64 * 1024;
    if (c.configure) c.configure(options);
    StartServer(options);
  }

  World BuildWorld() {
    World w;
    w.host = &AddClient();
    w.member = &AddClient();
    RoomClient::RoomOptions o;
    o.maxPlayers = 8;
    o.props = {{"type", NetValue(kGameType)}};
    o.lobbyKeys = {"type"};
    EXPECT_TRUE(w.host->CreateRoom(o));
    EXPECT_TRUE(PumpUntil([&] { return w.host->InRoom(); }));
    w.target = w.host->Room()->name;
    EXPECT_TRUE(w.member->JoinRoom(w.target));
    EXPECT_TRUE(PumpUntil([&] { return w.member->InRoom(); }));
    w.attacker = &AddClient();
    return w;
  }

  void JoinTarget(RoomClient& c, const World& w) {
    ASSERT_TRUE(c.JoinRoom(w.target));
    ASSERT_TRUE(PumpUntil([&] { return c.InRoom(); }));
  }

  // Pumps and keeps the largest queue the server held meanwhile.
  void PumpWatching(World& w, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      PumpOnce();
      w.maxQueued = std::max(w.maxQueued, server_->counters().queuedBytes);
    }
  }

  bool Refused(const RoomClient& c, RefuseCode code) {
    const auto& r = Log(c).refused;
    return std::any_of(r.begin(), r.end(), [&](const auto& e) { return e.first == code; });
  }
};

TEST_F(HostileTest, FreshClientsStillJoinAndMembersStayConnected) {
  const Case cases[] = {
      {"room properties past a client's map limit", nullptr,
       [](HostileTest& t, World& w) {
         // Its own visible room of the game's type, which every random searcher would meet.
         RoomClient::RoomOptions o;
         o.maxPlayers = 8;
         o.props = {{"type", NetValue(kGameType)}};
         o.lobbyKeys = {"type"};
         ASSERT_TRUE(w.attacker->CreateRoom(o));
         ASSERT_TRUE(t.PumpUntil([&] { return w.attacker->InRoom(); }));
         w.target = w.attacker->Room()->name;
         ASSERT_TRUE(w.attacker->SetRoomProperties(ManyKeys("a", 200)));
         ASSERT_TRUE(w.attacker->SetRoomProperties(ManyKeys("b", 200)));
         t.PumpUntil([&] { return !t.Log(*w.attacker).refused.empty(); }, 0.5);  // the checks judge it
       },
       [](HostileTest& t, World& w) {
         EXPECT_TRUE(t.Refused(*w.attacker, RefuseCode::PropertiesTooLarge));
         EXPECT_LE(w.attacker->Room()->props.size(), 256u);
       }},
      {"player properties past a client's map limit", nullptr,
       [](HostileTest& t, World& w) {
         t.JoinTarget(*w.attacker, w);
         w.attacker->SetLocalPlayerProperties(ManyKeys("a", 200));
         w.attacker->SetLocalPlayerProperties(ManyKeys("b", 200));
         t.PumpUntil([&] { return !t.Log(*w.attacker).refused.empty(); }, 0.5);  // the checks judge it
       },
       [](HostileTest& t, World& w) { EXPECT_TRUE(t.Refused(*w.attacker, RefuseCode::PropertiesTooLarge)); }},
      {"objects that together outgrow one join message", nullptr,
       [](HostileTest& t, World& w) {
         ASSERT_TRUE(w.attacker->RegisterTemplate("Blob", {}));
         t.JoinTarget(*w.attacker, w);
         for (int i = 0; i < 24; ++i)
           ASSERT_NE(w.attacker->Instantiate("Blob", {}, {0, 0, 0, 1}, 0, {NetValue(NetValue::Bytes(30000, 1))}), 0u);
         t.PumpUntil([&] { return !t.Log(*w.attacker).refused.empty(); }, 0.5);  // the checks judge it
         t.PumpFor(0.1);
       },
       [](HostileTest& t, World& w) {
         EXPECT_TRUE(t.Refused(*w.attacker, RefuseCode::TooLarge));
         EXPECT_GE(w.attacker->Objects().size(), 1u);  // what fits is still taken
       }},
      {"a guest rewriting the lobby-matched type", nullptr,
       [](HostileTest& t, World& w) {
         t.JoinTarget(*w.attacker, w);
         ASSERT_TRUE(w.attacker->SetRoomProperties({{"type", NetValue(kGameType + 1)}}));
         t.PumpUntil([&] { return !t.Log(*w.attacker).refused.empty(); }, 0.5);  // the checks judge it
       },
       [](HostileTest& t, World& w) {
         EXPECT_TRUE(t.Refused(*w.attacker, RefuseCode::NotMaster));
         EXPECT_EQ(w.host->Room()->props.at("type"), NetValue(kGameType));
         // Still found by its type.
         auto& searcher = t.AddClient();
         ASSERT_TRUE(searcher.JoinRandomRoom({{"type", NetValue(kGameType)}}, 8));
         ASSERT_TRUE(t.PumpUntil([&] { return searcher.InRoom(); }));
         EXPECT_EQ(searcher.Room()->name, w.target);
       }},
      {"a receiver too slow for what its room sends",
       [](ServerOptions& o) {
         o.maxQueueBytes = 256 * 1024;
         o.peerTimeoutMs = 3000;  // the slow reader is slow, not gone
         o.rate = 1e4;
         o.burst = 1e4;
       },
       [](HostileTest& t, World& w) {
         t.JoinTarget(*w.attacker, w);
         auto slow = std::make_unique<RawPeer>(t.server_->port());
         RawPeer& raw = *slow;
         t.raw_.push_back(&raw);
         ASSERT_TRUE(t.PumpUntil([&] { return raw.connected; }));
         raw.Send(Message{Message::Hello{net::kProtocolVersion, "1.0", "", 20}});
         raw.Send(Message{Message::JoinRoom{w.target}});
         ASSERT_TRUE(t.PumpUntil([&] { return raw.Last<Message::RoomJoined>() != nullptr; }));
         raw.serviceEvery = std::chrono::milliseconds(300);
         // One call a pass: the honest members keep up, the slow reader cannot.
         for (int i = 0; i < 64 && !raw.disconnected; ++i) {
           ASSERT_TRUE(w.attacker->Call(1, "Blob", CallTarget::Others, {NetValue(NetValue::Bytes(16 * 1024, 1))}));
           t.PumpWatching(w, 0.002);
         }
         t.PumpWatching(w, 0.4);
         EXPECT_TRUE(raw.disconnected);
         EXPECT_EQ(raw.disconnectData, uint32_t(net::DisconnectReason::TooSlow));
         t.raw_.clear();
       },
       [](HostileTest& t, World& w) {
         EXPECT_EQ(t.server_->counters().dropped, 1u);
         EXPECT_TRUE(w.attacker->IsConnected());
         // Twice the bound before a drop, and one message on top for each member.
         EXPECT_LE(w.maxQueued, 2 * 256 * 1024 + 4 * 20 * 1024);
       }},
      {"state updates that together outgrow one relay", nullptr,
       [](HostileTest& t, World& w) {
         // A receiver at one update a second gets the rest merged into its next relay.
         auto& seldom = t.AddClient("1.0", false);
         auto settings = t.Settings();
         settings.sendRate = 1;
         ASSERT_TRUE(seldom.Connect(settings));
         ASSERT_TRUE(t.PumpUntil([&] { return seldom.IsConnected(); }));
         RoomClient::Template blob;
         blob.onRead = [&w](const RoomClient::NetObject& o, net::StreamReader&, uint32_t) {
           w.statesRead.insert(o.viewId);
         };
         ASSERT_TRUE(seldom.RegisterTemplate("Blob", blob));
         t.JoinTarget(seldom, w);
         w.seldom = &seldom;
         ASSERT_TRUE(w.attacker->RegisterTemplate("Blob", {}));
         t.JoinTarget(*w.attacker, w);
         std::vector<uint32_t> ids;
         for (int i = 0; i < 5; ++i) ids.push_back(w.attacker->Instantiate("Blob", {}, {0, 0, 0, 1}));
         ASSERT_TRUE(t.PumpUntil([&] { return w.attacker->Objects().size() == 5; }));
         for (uint32_t id : ids)
           ASSERT_TRUE(w.attacker->SendRaw(Message{Message::StateUpdate{{{id, std::vector<uint8_t>(60000, 3)}}}}));
         t.PumpFor(1.2);
       },
       [](HostileTest& t, World& w) {
         EXPECT_TRUE(w.seldom->IsConnected()) << t.Log(*w.seldom).disconnectReason;
         EXPECT_EQ(w.statesRead.size(), 5u);  // none lost to a relay too large to send
       }},
      {"a flood of forged connects from one socket", [](ServerOptions& o) { o.maxClients = 16; },
       [](HostileTest& t, World&) {
         // An honest client connects while the flood is on.
         ConnectForger forger(t.server_->port());
         forger.Send(200);
         auto& honest = t.AddClient("1.0", false);
         ASSERT_TRUE(honest.Connect(t.Settings()));
         forger.Send(200);
         EXPECT_TRUE(t.PumpUntil([&] { return honest.IsConnected(); }));
       },
       [](HostileTest& t, World&) {
         // The forger's two, and the honest client's until the next recount sees it connected.
         EXPECT_LE(t.server_->counters().halfOpen, 3u);
         EXPECT_GT(t.server_->counters().connectsRefused, 0u);
         // Half-open peers are let go within the handshake timeout.
         EXPECT_TRUE(t.PumpUntil([&] { return t.server_->counters().halfOpen == 0; }, 2.0));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset(c);
    World w = BuildWorld();
    c.attack(*this, w);
    if (HasFatalFailure()) return;
    c.check(*this, w);

    auto& fresh = AddClient();
    ASSERT_TRUE(fresh.IsConnected());
    ASSERT_TRUE(fresh.JoinRoom(w.target));
    EXPECT_TRUE(PumpUntil([&] { return fresh.InRoom(); }));
    PumpFor(0.1);
    EXPECT_TRUE(fresh.IsConnected()) << Log(fresh).disconnectReason;
    for (RoomClient* honest : {w.host, w.member, w.attacker})
      EXPECT_TRUE(honest->IsConnected()) << Log(*honest).disconnectReason;
    EXPECT_LT(server_->counters().queuedBytes, size_t{1} << 20);
  }
}

}  // namespace
}  // namespace dd::server::test
