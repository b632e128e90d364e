/*
 * Checks how calls travel between the clients of one room through a running server: who receives
 * them, whose number they carry, how they are ordered against properties and leaving, and which
 * declared methods accept them. The tests queue calls first, then pump until the clients' logs
 * show the outcome, and compare what was logged for each sender. Where a wrong delivery would be
 * one entry too many, a short extra pump gives it time to arrive before the entries are counted.
 */
#include "ServerFixture.h"

namespace dd::server::test {
namespace {

using CallsTest = ServerFixture;
using net::CallTarget;

// Picks the first argument of each call from one sender, in the order the log holds them. Each of
// those calls must carry an integer first, as the result of asInt() is used without a check.
std::vector<int64_t> Values(const ClientLog& log, uint32_t sender) {
  std::vector<int64_t> out;
  for (const auto& [from, args] : log.calls)
    if (from == sender) out.push_back(*args[0].asInt());
  return out;
}

TEST_F(CallsTest, AllReachesTheSenderThroughTheServerAndOthersDoesNot) {
  auto& a = AddClient();
  auto& b = AddClient();
  MakeRoom(a, {&b});
  ASSERT_TRUE(a.Call(1, "Note", CallTarget::All, {NetValue(10)}));
  ASSERT_TRUE(a.Call(1, "Note", CallTarget::Others, {NetValue(20)}));
  EXPECT_TRUE(Log(a).calls.empty());  // nothing runs before the server relays it
  // The 10 goes to both clients and the 20 to b alone, so b waits for two entries and a for one.
  ASSERT_TRUE(PumpUntil([&] { return Log(b).calls.size() == 2 && Log(a).calls.size() == 1; }));
  PumpFor(0.05);
  EXPECT_EQ(Values(Log(a), 1), (std::vector<int64_t>{10}));
  EXPECT_EQ(Values(Log(b), 1), (std::vector<int64_t>{10, 20}));
}

TEST_F(CallsTest, SenderIsStampedByTheServerAndCannotBeForged) {
  auto& a = AddClient();
  RoomClient::RoomOptions o;
  o.name = "Stamp";
  ASSERT_TRUE(a.CreateRoom(o));
  ASSERT_TRUE(PumpUntil([&] { return a.InRoom(); }));
  // A raw peer sends any message as it stands, including the relay form that belongs to the
  // server.
  RawPeer raw(server_->port());
  raw_.push_back(&raw);
  ASSERT_TRUE(PumpUntil([&] { return raw.connected; }));
  raw.Send(Message{Message::Hello{net::kProtocolVersion, "1.0", "", 20}});
  raw.Send(Message{Message::JoinRoom{"Stamp"}});
  ASSERT_TRUE(PumpUntil([&] { return Log(a).has("entered 2"); }));
  // A client cannot send the relay form with a sender of its choosing...
  raw.Send(Message{Message::CallRelay{1, 1, "Note", {NetValue(666)}}});
  // ...and a plain call carries whoever the connection is.
  raw.Send(Message{Message::Call{CallTarget::Others, 1, "Note", {NetValue(5)}}});
  ASSERT_TRUE(PumpUntil([&] { return !Log(a).calls.empty(); }));
  PumpFor(0.05);
  ASSERT_EQ(Log(a).calls.size(), 1u);
  // The raw peer entered second, so its call carries 2, although the refused message claimed to
  // come from 1.
  EXPECT_EQ(Log(a).calls[0].first, 2u);
  EXPECT_EQ(*Log(a).calls[0].second[0].asInt(), 5);
  const auto* refused = raw.Last<Message::Refused>();
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->request, net::MessageType::CallRelay);
  EXPECT_FALSE(raw.disconnected);
}

TEST_F(CallsTest, ReliableMessagesArriveInOrderAndBeforeTheSendersLeave) {
  auto& a = AddClient();
  auto& b = AddClient();
  auto& c = AddClient();
  MakeRoom(a, {&b, &c});
  // Properties, calls and a leave sent in one frame keep their order everywhere.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(b.Call(1, "Note", CallTarget::Others, {NetValue(i)}));
  b.SetLocalPlayerProperties({{"rank", NetValue(9)}});
  ASSERT_TRUE(b.Call(1, "Note", CallTarget::Others, {NetValue(100)}));
  ASSERT_TRUE(b.LeaveRoom());
  // c quits the connection right after its calls: they still all land first.
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(c.Call(1, "Note", CallTarget::Others, {NetValue(i)}));
  c.Disconnect();
  Log(a).events.clear();
  std::vector<size_t> callsSeenAtLeave;
  // This handler takes the place of the one set before, so it has to log the leave itself for the
  // wait below. It also counts the calls at the moment of leaving; the finished log could not tell
  // whether a call came before or after.
  a.callbacks().onPlayerLeft = [&](const RoomClient::Player& p, bool vanished) {
    Log(a).events.push_back((vanished ? "vanished " : "left ") + std::to_string(p.actor));
    callsSeenAtLeave.push_back(Values(Log(a), p.actor).size());
  };
  // A dropped connection would be logged as "vanished 3", so this wait also requires that c's
  // Disconnect is seen as an orderly leave.
  ASSERT_TRUE(PumpUntil([&] { return Log(a).has("left 2") && Log(a).has("left 3"); }));
  std::vector<int64_t> expected(101);
  for (int i = 0; i <= 100; ++i) expected[i] = i;
  EXPECT_EQ(Values(Log(a), 2), expected);
  // c sent 0 to 49, the first fifty values of the same run.
  EXPECT_EQ(Values(Log(a), 3), std::vector<int64_t>(expected.begin(), expected.begin() + 50));
  EXPECT_EQ(callsSeenAtLeave, (std::vector<size_t>{101, 50}));
  ASSERT_TRUE(PumpUntil([&] { return Log(c).disconnected.has_value(); }));
  EXPECT_EQ(*Log(c).disconnected, RoomClient::DisconnectCause::ClientQuit);
}

TEST_F(CallsTest, OnlyDeclaredMethodsWithMatchingKindsRun) {
  auto& a = AddClient();
  auto& b = AddClient();
  MakeRoom(a, {&b});
  std::vector<std::pair<int64_t, size_t>> data;
  b.DeclareMethod("ReceiveData", {NetValue::Kind::Int, NetValue::Kind::Bytes},
                  [&](const RoomClient::CallInfo&, const std::vector<NetValue>& args) {
                    data.emplace_back(*args[0].asInt(), args[1].asBytes()->size());
                  });
  ASSERT_TRUE(a.Call(1, "ReceiveData", CallTarget::Others, {NetValue(3), NetValue(NetValue::Bytes(300 * 1024, 7))}));
  ASSERT_TRUE(a.Call(1, "ReceiveData", CallTarget::Others, {NetValue(3), NetValue(4)}));
  ASSERT_TRUE(a.Call(1, "ReceiveData", CallTarget::Others, {NetValue(3)}));
  ASSERT_TRUE(a.Call(1, "Undeclared", CallTarget::Others, {}));
  // One warning for an integer where bytes are declared, one for a missing argument and one for an
  // unknown name. The sender's Call succeeded each time, so the receiver is the one that checks
  // the declaration.
  ASSERT_TRUE(PumpUntil([&] { return Log(b).warnings.size() == 3; }));
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(data[0], (std::pair<int64_t, size_t>{3, 300 * 1024}));  // a turn recording fits in one call
}

}  // namespace
}  // namespace dd::server::test
