/*
 * Puts several clients on one server and checks the life of networked objects: creation,
 * ownership, the owner's state stream, destruction and refusals. Each test registers the same
 * template on its clients before they share a room, then pumps until the effect arrives and
 * compares what every side's Seen recorded. The template's hooks write into those records by
 * reference, so a Seen has to outlive the pumping that can fire them.
 */
#include "ServerFixture.h"

namespace dd::server::test {
namespace {

using net::CallTarget;

struct ObjectsTest : ServerFixture {
  // Each client records what its objects did, and streams one int16 when it owns one.
  struct Seen {
    std::vector<uint32_t> created, destroyed;
    std::vector<std::pair<uint32_t, int16_t>> reads;  // sender, value
    int16_t toWrite = 0;
    // Makes onWrite return with the writer untouched, which differs from streaming a zero.
    bool writeNothing = false;
  };
  // The hooks keep a reference to seen, not a copy, so tests can change toWrite or writeNothing
  // later and the next write picks it up. A failed ASSERT here returns from Register only; the
  // calling test runs on.
  void Register(RoomClient& c, Seen& seen) {
    RoomClient::Template t;
    t.onCreated = [&seen](const RoomClient::NetObject& o) { seen.created.push_back(o.viewId); };
    t.onDestroyed = [&seen](const RoomClient::NetObject& o) { seen.destroyed.push_back(o.viewId); };
    t.onWrite = [&seen](const RoomClient::NetObject&, net::StreamWriter& w) {
      if (!seen.writeNothing) w.WriteInt16(seen.toWrite);
    };
    t.onRead = [&seen](const RoomClient::NetObject&, net::StreamReader& r, uint32_t sender) {
      // A stream too short for an int16 adds no entry, so the size of reads counts only values
      // that arrived whole.
      if (auto v = r.ReadInt16()) seen.reads.emplace_back(sender, *v);
    };
    ASSERT_TRUE(c.RegisterTemplate("Synchronizer", t));
  }
  // a and b in one room, each recording what its objects do; a makes one object, which
  // b sees: its view id.
  uint32_t RoomWithObject(RoomClient& a, RoomClient& b, Seen& sa, Seen& sb) {
    Register(a, sa);
    Register(b, sb);
    MakeRoom(a, {&b});
    const uint32_t id = a.Instantiate("Synchronizer", {}, {0, 0, 0, 1});
    // EXPECT, because ASSERT's bare return does not compile in a function that returns a value. A
    // timeout is recorded as a failure and the id is still returned.
    EXPECT_TRUE(PumpUntil([&] { return sb.created.size() == 1; }));
    return id;
  }
};

TEST_F(ObjectsTest, InstantiateOwnershipStreamAndDestroy) {
  auto& a = AddClient();
  auto& b = AddClient();
  Seen sa, sb;
  Register(a, sa);
  Register(b, sb);
  MakeRoom(a, {&b});
  // Two different values, so a reader can tell whose onWrite produced what it got.
  sa.toWrite = 11;
  sb.toWrite = 99;
  EXPECT_EQ(a.Instantiate("NoSuchTemplate", {}, {0, 0, 0, 1}), 0u);
  const uint32_t id = a.Instantiate("Synchronizer", {1, 2, 3}, {0, 0, 0, 1});
  ASSERT_NE(id, 0u);
  // The upper 16 bits of a view id hold the creator's actor number: for actor 1 the ids run from
  // 0x00010000 to 0x0001FFFF.
  EXPECT_EQ(id >> 16, a.LocalActor());
  ASSERT_TRUE(PumpUntil([&] { return sa.created.size() == 1 && sb.created.size() == 1; }));
  EXPECT_TRUE(a.IsMine(id));
  EXPECT_FALSE(b.IsMine(id));
  EXPECT_EQ(b.Object(id)->position[2], 3.0f);

  // The owner's stream reaches the other side; the non-owner's writes go nowhere.
  ASSERT_TRUE(PumpUntil([&] { return sb.reads.size() >= 3; }));
  for (const auto& [sender, value] : sb.reads) EXPECT_EQ(value, 11);
  EXPECT_TRUE(sa.reads.empty());

  // Takeover is granted at once and the stream turns round.
  ASSERT_TRUE(b.RequestOwnership(id));
  // Both sides have to agree before the reads are judged; for a moment only one of them may know
  // of the change.
  ASSERT_TRUE(PumpUntil([&] { return b.IsMine(id) && !a.IsMine(id); }));
  ASSERT_TRUE(PumpUntil([&] { return sa.reads.size() >= 3; }));
  for (const auto& [sender, value] : sa.reads) EXPECT_EQ(value, 99);
  EXPECT_EQ(sa.reads.back().first, b.LocalActor());

  // Nothing written, nothing sent.
  sb.writeNothing = true;
  // Lets values already on their way arrive, so that the count taken next stands still unless
  // something new is sent.
  PumpFor(0.1);
  const size_t before = sa.reads.size();
  PumpFor(0.2);
  EXPECT_EQ(sa.reads.size(), before);

  // Hands the object back first, so that a destroys it as its owner.
  ASSERT_TRUE(b.TransferOwnership(id, a.LocalActor()));
  ASSERT_TRUE(PumpUntil([&] { return a.IsMine(id); }));
  ASSERT_TRUE(a.Destroy(id));
  ASSERT_TRUE(PumpUntil([&] { return sa.destroyed.size() == 1 && sb.destroyed.size() == 1; }));
  EXPECT_EQ(b.Object(id), nullptr);
}

TEST_F(ObjectsTest, OwnershipChangesReachEveryoneInOrderWithTheNewOwnersCalls) {
  auto& a = AddClient();
  auto& b = AddClient();
  Seen sa, sb;
  const uint32_t id = RoomWithObject(a, b, sa, sb);
  // What each client sees, in the order it sees it: "owner N" and "call N:V".
  std::vector<std::string> seen[2];
  RoomClient* clients[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    auto* order = &seen[i];
    clients[i]->callbacks().onOwnerChanged = [order](uint32_t, uint32_t owner) {
      order->push_back("owner " + std::to_string(owner));
    };
    clients[i]->DeclareMethod("Turn", {NetValue::Kind::Int}, [order](const auto& info, const auto& args) {
      order->push_back("call " + std::to_string(info.sender) + ":" + std::to_string(*args[0].asInt()));
    });
  }
  // Turns taken in quick succession, each owner's first word right behind its takeover.
  for (int turn = 0; turn < 6; ++turn) {
    // Even turns are a's and odd ones b's. Turn 0 has a ask for an object it already owns, and the
    // count of 12 below needs that to be announced as well.
    RoomClient& shooter = *clients[turn % 2];
    ASSERT_TRUE(shooter.RequestOwnership(id));
    // Sent before any pumping, so the call follows the request without waiting for the grant. All
    // includes the caller, which is why both logs can be equal.
    ASSERT_TRUE(shooter.Call(1, "Turn", CallTarget::All, {NetValue(turn)}));
    PumpOnce();
  }
  // Six turns with one owner change and one call each make 12 entries per client.
  ASSERT_TRUE(PumpUntil([&] { return seen[0].size() == 12 && seen[1].size() == 12; }));
  EXPECT_EQ(seen[0], seen[1]);
  for (size_t i = 0; i + 1 < seen[0].size(); i += 2) {
    // Drops the six characters of "owner ". "owner 2" leaves "2", so the next entry has to start
    // with "call 2:"; rfind with position 0 is a prefix test.
    const std::string owner = seen[0][i].substr(6);
    EXPECT_EQ(seen[0][i].rfind("owner ", 0), 0u) << i;
    EXPECT_EQ(seen[0][i + 1].rfind("call " + owner + ":", 0), 0u) << seen[0][i] << " then " << seen[0][i + 1];
  }
  // Turn 5, the last, was b's.
  EXPECT_EQ(a.Object(id)->owner, b.LocalActor());
  EXPECT_EQ(b.Object(id)->owner, b.LocalActor());
}

TEST_F(ObjectsTest, ObjectsGoWithTheirOwnerAndLateJoinersSeeThem) {
  auto& a = AddClient();
  auto& b = AddClient();
  auto& c = AddClient();
  Seen sa, sb, sc;
  Register(a, sa);
  Register(b, sb);
  // Registered before c joins, so the template is known when the room's existing objects arrive.
  Register(c, sc);
  MakeRoom(a, {&b});
  const uint32_t kept = a.Instantiate("Synchronizer", {}, {0, 0, 0, 1});
  const uint32_t gone = b.Instantiate("Synchronizer", {}, {0, 0, 0, 1});
  ASSERT_TRUE(PumpUntil([&] { return sa.created.size() == 2; }));
  ASSERT_TRUE(c.JoinRoom(a.Room()->name));
  ASSERT_TRUE(PumpUntil([&] { return sc.created.size() == 2; }));
  ASSERT_TRUE(b.LeaveRoom());
  ASSERT_TRUE(PumpUntil([&] { return sa.destroyed.size() == 1 && sc.destroyed.size() == 1; }));
  EXPECT_EQ(sa.destroyed[0], gone);
  EXPECT_NE(a.Object(kept), nullptr);
  // Leaving takes every object of the room away locally.
  ASSERT_TRUE(PumpUntil([&] { return !b.InRoom(); }));
  EXPECT_TRUE(b.Objects().empty());
  EXPECT_EQ(sb.destroyed.size(), 2u);
}

TEST_F(ObjectsTest, StateIsRelayedAtTheRateEachReceiverAskedFor) {
  auto connect = [&](uint32_t rate) -> RoomClient& {
    // Left unconnected, because the send rate is part of the settings given to Connect.
    auto& c = AddClient("1.0", false);
    auto settings = Settings();
    settings.sendRate = rate;
    EXPECT_TRUE(c.Connect(settings));
    EXPECT_TRUE(PumpUntil([&] { return c.IsConnected(); }));
    return c;
  };
  auto& fast = connect(50);
  auto& slow = connect(5);
  auto& normal = connect(50);
  Seen sFast, sSlow, sNormal;
  Register(fast, sFast);
  Register(slow, sSlow);
  Register(normal, sNormal);
  MakeRoom(fast, {&slow, &normal});
  ASSERT_NE(fast.Instantiate("Synchronizer", {}, {0, 0, 0, 1}), 0u);
  ASSERT_TRUE(PumpUntil([&] { return !sSlow.reads.empty() && !sNormal.reads.empty(); }));
  // Starts the count afresh once both streams run, so that the start-up time does not blur the
  // rates.
  sSlow.reads.clear();
  sNormal.reads.clear();
  PumpFor(0.6);
  // 5/s for 0.6 s is 3, plus the burst allowance of 2.
  EXPECT_LE(sSlow.reads.size(), 5u);
  EXPECT_GE(sSlow.reads.size(), 2u);
  // 50/s for 0.6 s would be 30; half of that leaves slack for a busy machine and is still three
  // times what slow may get.
  EXPECT_GE(sNormal.reads.size(), 15u);
}

TEST_F(ObjectsTest, ForeignViewIdsAndForeignDestroysAreRefused) {
  auto& a = AddClient();
  auto& b = AddClient();
  Seen sa, sb;
  const uint32_t id = RoomWithObject(a, b, sa, sb);
  Message::Instantiate steal;
  steal.object.viewId = id + 1;  // in a's range
  steal.object.templateName = "Synchronizer";
  // Sent raw because Instantiate chooses the view id itself and could not claim one from another
  // actor's range.
  ASSERT_TRUE(b.SendRaw(Message{steal}));
  // True although b may not destroy the object: the refusal comes back later as a message.
  ASSERT_TRUE(b.Destroy(id));  // b is neither owner nor master
  ASSERT_TRUE(PumpUntil([&] { return Log(b).refused.size() == 2; }));
  EXPECT_EQ(Log(b).refused[0].first, net::RefuseCode::BadView);
  EXPECT_EQ(Log(b).refused[1].first, net::RefuseCode::NotOwner);
  EXPECT_NE(a.Object(id), nullptr);
}

}  // namespace
}  // namespace dd::server::test
