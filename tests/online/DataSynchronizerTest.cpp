/*
 * Follows one streamed object through a paired room: the master creates it, a driver on each
 * client is handed its local copy, and ownership decides which end writes. Each player registers a
 * template under the name its controller holds, so the object can be built on both sides. Once
 * both drivers have been told, observers are set on the two copies, numbers flow from owner to
 * peer, and a takeover reverses the flow.
 */
#include "online/DataSynchronizer.h"

#include "online/OnlineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/net/protocol/StreamReader.h"
#include "platform/net/protocol/StreamWriter.h"

namespace dd::test {
namespace {

// Stands for the streamed match's driver: it is told of the stream object.
struct StreamUser : Component, SynchronizerUser {
  void SetSynchronizer(DataSynchronizer& s) override {
    synchronizer = &s;
    // Counted so that the test can tell one hand-over from a repeated one.
    ++told;
  }
  DataSynchronizer* synchronizer = nullptr;
  int told = 0;
};

class StreamObject : public OnlineFixture {
 protected:
  Player& AddStreamPlayer() {
    auto& p = *players_.emplace_back(std::make_unique<Player>(*directory_));
    p.controller->synchronizer = "Synchronizer";
    p.engine.templates().Register({"Synchronizer", [](GameObject& go) { go.AddComponent<DataSynchronizer>(); }});
    // The order follows the AddStreamPlayer calls, so users[0] belongs to the master and users[1]
    // to the peer.
    users.push_back(&p.engine.CreateGameObject("Driver").AddComponent<StreamUser>());
    p.engine.Frame(1.0f / 60);
    return p;
  }
  std::vector<StreamUser*> users;
};

TEST_F(StreamObject, TheDriverOnEachClientGetsItAndTheOwnerInTurnWritesWhatTheOtherReads) {
  Player& master = AddStreamPlayer();
  Player& peer = AddStreamPlayer();
  master.Search(1, 3);
  ASSERT_TRUE(FrameUntil([&] { return master.InRoom(); }));
  peer.Search(1, 3);
  // Both ends are in the ready match before the object is made; the Find below shows that it does
  // not exist until InitSynchronizer.
  ASSERT_TRUE(FrameUntil([&] { return master.matchReady.size() == 1 && peer.matchReady.size() == 1; }));
  EXPECT_EQ(DataSynchronizer::Find(master.engine), nullptr);
  master.controller->InitSynchronizer();
  ASSERT_TRUE(FrameUntil([&] { return users[0]->told && users[1]->told; }));
  EXPECT_EQ(users[0]->told, 1);
  DataSynchronizer& mine = *users[0]->synchronizer;
  DataSynchronizer& theirs = *users[1]->synchronizer;
  EXPECT_EQ(DataSynchronizer::Find(master.engine), &mine);
  EXPECT_EQ(mine.viewId(), theirs.viewId());
  ASSERT_TRUE(mine.isMine());
  EXPECT_FALSE(theirs.isMine());

  struct Heard {
    int32_t value;
    uint32_t sender;
  };
  std::vector<Heard> atMaster, atPeer;
  int32_t next = 0;
  auto writer = [&](net::StreamWriter& w) { w.WriteInt32(++next); };
  auto reader = [](std::vector<Heard>& into) {
    return [&into](net::StreamReader& r, uint32_t sender) {
      // A read that yields no value adds nothing, so the size checks count whole numbers received.
      if (auto v = r.ReadInt32()) into.push_back({*v, sender});
    };
  };
  mine.SetObservers(writer, reader(atMaster));
  theirs.SetObservers(writer, reader(atPeer));
  ASSERT_TRUE(FrameUntil([&] { return atPeer.size() >= 2; }));
  EXPECT_TRUE(atMaster.empty()) << "the owner only writes";
  EXPECT_EQ(atPeer.back().sender, master.actor());

  // The peer's turn: it takes the object over and the stream turns round.
  theirs.RequestOwnership();
  ASSERT_TRUE(FrameUntil([&] { return theirs.isMine() && !mine.isMine(); }));
  theirs.RequestOwnership();  // already its own: nothing asked
  // Waiting for two values shows that the reversed stream keeps running and does not deliver just
  // once.
  ASSERT_TRUE(FrameUntil([&] { return atMaster.size() >= 2; }));
  EXPECT_EQ(atMaster.back().sender, peer.actor());
}

}  // namespace
}  // namespace dd::test
