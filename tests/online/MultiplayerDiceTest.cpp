#include "online/MultiplayerDiceController.h"

#include <chrono>
#include <memory>
#include <thread>

#include "online/OnlineFixture.h"
#include "platform/audio/AudioDevice.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace dd::test {
namespace {

const std::vector<Dice::Value> kFaces = {{{0, 1, 0}, 1}, {{0, -1, 0}, 0}, {{1, 0, 0}, 0},
                                         {{-1, 0, 0}, 1}, {{0, 0, 1}, 1}, {{0, 0, -1}, 0}};

// Two paired games, each with physics, a floor and its die controller, as both sides of
// a networked match have them.
class NetworkedDice : public OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    die = {"NetDie", [](GameObject& go) {
             auto& body = go.AddComponent<Rigidbody>(0.03f);
             go.AddComponent<BoxCollider>(Vector3{0.06f, 0.06f, 0.06f});
             auto& dice = go.AddComponent<MultiplayerDice>();
             dice.body = &body;
             dice.values = kFaces;
           }};
    std::tie(master, peer) = Pair();
    masterDice = &Equip(*master);
    peerDice = &Equip(*peer);
  }
  // Engines go before the audio device their sounds play on.
  void TearDown() override { players_.clear(); }

  MultiplayerDiceController& Equip(Player& p) {
    PhysicsWorld::Install(p.engine);
    GameObject& floor = p.engine.CreateGameObject("Floor");
    floor.transform().SetPosition({0, -0.05f, 0});
    floor.AddComponent<BoxCollider>(Vector3{4, 0.1f, 4});
    auto& c = p.engine.CreateGameObject("Dice").AddComponent<MultiplayerDiceController>();
    c.prefab = &die;
    c.point = {0, 0.4f, 0};
    c.torque = 0.002f;
    c.soundEffect = SoundEffect::Make(*audio, 1, {}, {1, 1});
    return c;
  }

  // Frames a little slower than the fixture does, so that the state stream (paced by
  // the wall clock) gets several updates across a roll.
  bool Paced(const std::function<bool()>& done, double seconds = 3.0) {
    return FrameUntil([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
      return done();
    }, seconds);
  }

  static bool Close(const MultiplayerDice& a, const MultiplayerDice& b) {
    return Vector3::Distance(a.transform().position(), b.transform().position()) < 0.005f &&
           Quaternion::Angle(a.transform().rotation(), b.transform().rotation()) < 2.0f;
  }
  static bool AtRest(const MultiplayerDice& d) { return d.body->velocity().sqrMagnitude() < 1e-10f; }

  std::unique_ptr<AudioDevice> audio = AudioDevice::Open(false, [](const std::string&) {});
  Template die;
  Player* master = nullptr;
  Player* peer = nullptr;
  MultiplayerDiceController* masterDice = nullptr;
  MultiplayerDiceController* peerDice = nullptr;
};

TEST_F(NetworkedDice, ThePeersCopyFollowsTheMastersRollAndCompleteRemovesItEverywhere) {
  ASSERT_TRUE(Paced([&] { return masterDice->registered() && peerDice->registered(); }));
  ASSERT_TRUE(master->controller->isMasterClient());
  masterDice->delay = 5.0f;
  int got = -1;
  masterDice->Init([&](int value) { got = value; });
  peerDice->Emulate();
  EXPECT_EQ(masterDice->soundEffect.audioSourceIndex(), 1);
  EXPECT_EQ(peerDice->soundEffect.audioSourceIndex(), 1);

  MultiplayerDice* mine = nullptr;
  MultiplayerDice* copy = nullptr;
  ASSERT_TRUE(Paced([&] {
    mine = masterDice->dice();
    copy = peer->engine.FindObjectOfType<MultiplayerDice>();
    return mine && copy;
  }));
  EXPECT_EQ(peerDice->dice(), nullptr);  // the peer only shows the roll
  EXPECT_EQ(mine->viewId(), copy->viewId());
  EXPECT_TRUE(master->controller->client().IsMine(mine->viewId()));
  EXPECT_FALSE(peer->controller->client().IsMine(copy->viewId()));
  EXPECT_TRUE(mine->inAction());
  EXPECT_FALSE(copy->inAction());

  ASSERT_TRUE(Paced([&] { return !mine->inAction(); }));
  ASSERT_TRUE(Paced([&] { return Close(*mine, *copy); }, 2.0));

  // Moved by anything but the copy's own physics, the owner's die still takes the copy
  // along: the copy lands where the owner's die lands, not where it would have alone.
  mine->body->SetPosition(mine->body->position() + Vector3{0.6f, 0.1f, -0.3f});
  mine->body->SetAngularVelocity({0, 8, 0});
  ASSERT_TRUE(Paced([&] { return AtRest(*mine) && Close(*mine, *copy); }, 2.0));
  EXPECT_GT(copy->transform().position().x, 0.4f);
  const int value = mine->GetValue();
  EXPECT_EQ(copy->GetValue(), value);
  EXPECT_EQ(got, -1);  // still within the delay

  ASSERT_TRUE(Paced([&] { return got != -1; }, 4.0));
  EXPECT_EQ(got, value);
  EXPECT_TRUE(Paced([&] {
    return !master->engine.FindObjectOfType<MultiplayerDice>() && !peer->engine.FindObjectOfType<MultiplayerDice>();
  }));
  EXPECT_TRUE(master->controller->client().Objects().empty());
  EXPECT_TRUE(peer->controller->client().Objects().empty());
}

}  // namespace
}  // namespace dd::test
