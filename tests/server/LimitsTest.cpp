/*
 * Pushes a room server past its configured limits over real connections and checks how it answers:
 * what goes over a limit is refused with a code, while broken bytes, a missing handshake or a full
 * server end the connection. Tests that need their own limits set them in the options before
 * StartServer, then connect clients and let PumpUntil run the traffic until a condition holds. A
 * refusal reaches the client's log later, not through the call that caused it, so the order is
 * send, pump, then look.
 */
#include "ServerFixture.h"

namespace dd::server::test {
namespace {

using LimitsTest = ServerFixture;
using net::CallTarget;

TEST_F(LimitsTest, OversizedMessageIsRefusedAndTheClientStays) {
  auto options = TestOptions();
  options.maxMessageBytes = 64 * 1024;
  StartServer(options);
  auto& a = AddClient();
  auto& b = AddClient();
  MakeRoom(a, {&b});
  size_t blobs = 0;
  // Blob gets its own handler and counter, so Log(b).calls still counts only the Note sent further
  // down.
  b.DeclareMethod("Blob", {NetValue::Kind::Bytes}, [&](const auto&, const auto&) { ++blobs; });
  // Just under the limit passes, stamp and all, and the receiver takes it.
  ASSERT_TRUE(a.Call(1, "Blob", CallTarget::Others, {NetValue(NetValue::Bytes(64 * 1024 - 64, 1))}));
  ASSERT_TRUE(PumpUntil([&] { return blobs == 1; }));
  EXPECT_TRUE(b.IsConnected());
  // 102400 bytes against a limit of 65536. Call still returns true, as the refusal only comes in
  // while pumping.
  ASSERT_TRUE(a.Call(1, "Blob", CallTarget::Others, {NetValue(NetValue::Bytes(100 * 1024, 1))}));
  ASSERT_TRUE(PumpUntil([&] { return !Log(a).refused.empty(); }));
  EXPECT_EQ(Log(a).refused[0].first, net::RefuseCode::TooLarge);
  EXPECT_NE(Log(a).refused[0].second.find("limit"), std::string::npos);
  // A small call after the refusal shows that a is still in the room and still relayed.
  ASSERT_TRUE(a.Call(1, "Note", CallTarget::Others, {NetValue(1)}));
  ASSERT_TRUE(PumpUntil([&] { return Log(b).calls.size() == 1; }));
  EXPECT_TRUE(a.IsConnected());
}

TEST_F(LimitsTest, RateLimitRefusesTheExcessWithoutDropping) {
  auto options = TestOptions();
  options.rate = 40;
  options.burst = 10;
  StartServer(options);
  auto& a = AddClient();
  auto& b = AddClient();
  MakeRoom(a, {&b});
  PumpFor(0.3);  // refill after the joins
  // At 40 a second the pause earns 12 tokens, enough to fill the bucket of 10. The 30 calls then
  // go out with no pumping between them, so they form one burst.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(a.Call(1, "Note", CallTarget::Others, {NetValue(i)}));
  // A call ends up either relayed or refused, so the two counts together tell when all 30 are
  // settled.
  ASSERT_TRUE(PumpUntil([&] { return Log(b).calls.size() + Log(a).refused.size() >= 30; }));
  EXPECT_GE(Log(b).calls.size(), 10u);
  // The full bucket lets 10 through. Up to 24 leaves room for 14 tokens earned meanwhile, which
  // takes 0.35 seconds at this rate.
  EXPECT_LT(Log(b).calls.size(), 25u);
  for (const auto& [code, reason] : Log(a).refused) EXPECT_EQ(code, net::RefuseCode::RateLimited);
  PumpFor(0.3);
  // Counted after the pause, so calls of the burst that arrive late are not taken for the new one.
  const size_t before = Log(b).calls.size();
  ASSERT_TRUE(a.Call(1, "Note", CallTarget::Others, {NetValue(99)}));
  ASSERT_TRUE(PumpUntil([&] { return Log(b).calls.size() == before + 1; }));
  EXPECT_TRUE(a.IsConnected());
}

TEST_F(LimitsTest, ALeaveIsTakenEvenOverTheRateLimitAndEndsTheRoomForTheOthers) {
  auto options = TestOptions();
  options.rate = 1;
  options.burst = 5;
  StartServer(options);
  auto& a = AddClient();
  auto& b = AddClient();
  MakeRoom(a, {&b});
  // The bucket is spent by a burst, and the leave comes right behind it.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(b.Call(1, "Note", CallTarget::Others, {NetValue(i)}));
  ASSERT_TRUE(b.LeaveRoom());
  ASSERT_TRUE(PumpUntil([&] { return Log(a).has("left 2"); }, 1.0));
  ASSERT_TRUE(PumpUntil([&] { return Log(b).has("left"); }, 1.0));
  EXPECT_FALSE(Log(b).refused.empty()) << "the calls over the limit were refused";
  EXPECT_TRUE(b.IsConnected());
}

TEST_F(LimitsTest, PropertyAndRoomLimitsRefuseWithReasons) {
  auto options = TestOptions();
  options.maxPropertyBytes = 256;
  options.maxRooms = 1;
  options.maxPlayers = 4;
  StartServer(options);
  auto& a = AddClient();
  a.SetLocalPlayerProperties({{"pic", NetValue(NetValue::Bytes(1000, 1))}});
  ASSERT_TRUE(PumpUntil([&] { return !Log(a).refused.empty(); }));
  EXPECT_EQ(Log(a).refused.back().first, net::RefuseCode::PropertiesTooLarge);

  RoomClient::RoomOptions big;
  big.maxPlayers = 5;
  ASSERT_TRUE(a.CreateRoom(big));
  ASSERT_TRUE(PumpUntil([&] { return Log(a).createFailed.has_value(); }));
  RoomClient::RoomOptions ok;
  ok.maxPlayers = 4;
  // Exactly 4 players is allowed, and the failed attempt has not used up the single room.
  ASSERT_TRUE(a.CreateRoom(ok));
  ASSERT_TRUE(PumpUntil([&] { return a.InRoom(); }));
  ASSERT_TRUE(a.SetRoomProperties({{"blob", NetValue(std::string(500, 'x'))}}));
  auto& b = AddClient();
  ASSERT_TRUE(b.CreateRoom(ok));
  // The first refusal came from a's player properties, so the second is the answer to the
  // 500-character room property.
  ASSERT_TRUE(PumpUntil([&] { return Log(b).createFailed.has_value() && Log(a).refused.size() >= 2; }));
  EXPECT_EQ(Log(b).createFailed->first, int(net::RefuseCode::TooManyRooms));
  EXPECT_EQ(Log(a).refused.back().first, net::RefuseCode::PropertiesTooLarge);
  EXPECT_FALSE(a.Room()->props.count("blob"));
}

TEST_F(LimitsTest, GarbageDropsOnlyThatClient) {
  auto& a = AddClient();
  auto& b = AddClient();
  MakeRoom(a, {&b});
  RawPeer raw(server_->port());
  raw_.push_back(&raw);
  ASSERT_TRUE(PumpUntil([&] { return raw.connected; }));
  raw.SendBytes({0xdd, 0xff, 0xff, 0xff, 0xff});
  ASSERT_TRUE(PumpUntil([&] { return raw.disconnected; }));
  EXPECT_EQ(raw.disconnectData, uint32_t(net::DisconnectReason::BadData));

  // Datagrams that are not ENet at all are ignored.
  const int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(server_->port());
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const char junk[] = "\x01\x02garbage\xff\xff\xff\xff";
  for (int i = 0; i < 20; ++i) ::sendto(sock, junk, sizeof junk, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  ::close(sock);

  ASSERT_TRUE(a.Call(1, "Note", CallTarget::Others, {NetValue(1)}));
  ASSERT_TRUE(PumpUntil([&] { return Log(b).calls.size() == 1; }));
  EXPECT_TRUE(a.IsConnected());
  EXPECT_TRUE(b.IsConnected());
  // Only the raw peer counts as dropped: the 20 stray datagrams never became a client.
  EXPECT_EQ(server_->counters().dropped, 1u);
}

TEST_F(LimitsTest, RequestsBeforeHelloAreRefusedAndSilentPeersCut) {
  auto options = TestOptions();
  options.handshakeTimeoutMs = 300;
  StartServer(options);
  RawPeer raw(server_->port());
  raw_.push_back(&raw);
  ASSERT_TRUE(PumpUntil([&] { return raw.connected; }));
  raw.Send(Message{Message::JoinRoom{"x"}});
  ASSERT_TRUE(PumpUntil([&] { return raw.Last<Message::Refused>() != nullptr; }));
  EXPECT_EQ(raw.Last<Message::Refused>()->code, net::RefuseCode::NotReady);
  // The early request was answered without closing the connection. The cut comes from the 300 ms
  // handshake timeout, well inside the 3 seconds.
  ASSERT_TRUE(PumpUntil([&] { return raw.disconnected; }, 3));
  EXPECT_EQ(raw.disconnectData, uint32_t(net::DisconnectReason::HandshakeTimeout));
}

TEST_F(LimitsTest, FullServerSaysSoAndKeepsItsClients) {
  auto options = TestOptions();
  options.maxClients = 2;
  StartServer(options);
  auto& a = AddClient();
  auto& b = AddClient();
  for (int attempt = 0; attempt < 2; ++attempt) {  // the spare slot is free again after each notice
    auto& late = AddClient("1.0", false);
    ASSERT_TRUE(late.Connect(Settings()));
    ASSERT_TRUE(PumpUntil([&] { return Log(late).disconnected.has_value(); }));
    EXPECT_EQ(*Log(late).disconnected, RoomClient::DisconnectCause::Refused);
    EXPECT_NE(Log(late).disconnectReason.find("server full"), std::string::npos) << Log(late).disconnectReason;
  }
  EXPECT_EQ(server_->counters().turnedAway, 2u);
  EXPECT_TRUE(a.IsConnected());
  EXPECT_TRUE(b.IsConnected());
  a.Disconnect();
  // The place must be free on the server before the next client tries, or it would be turned away
  // too.
  ASSERT_TRUE(PumpUntil([&] { return server_->counters().clients == 1; }));
  auto& next = AddClient();
  EXPECT_TRUE(next.IsConnected());
}

}  // namespace
}  // namespace dd::server::test
