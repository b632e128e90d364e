#pragma once
// Two devices of an online match in one process, with a room service on an ephemeral
// port, stepped exactly: each a game with physics, the designer's table, the
// connection, the driver under test and the two sides (the local one played by a bot
// when asked). Shared by the streamed and the turn-replay driver's tests.

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "match/BotController.h"
#include "match/BotMatchHarness.h"
#include "match/Timer.h"
#include "online/BoosterNetworkLink.h"
#include "online/DataSynchronizer.h"
#include "online/OnlineFixture.h"
#include "online/TurnPlayer.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "table/Booster.h"
#include "table/BoosterController.h"
#include "table/Checker.h"
#include "table/Playground.h"

namespace dd::test {

// One piece as a device's table has it at a turn boundary.
struct PieceState {
  bool inPlay = false;
  Vector3 position;
  Quaternion rotation;
};

// A device's table when a decision is applied: the decision, the counts, every piece.
struct Boundary {
  int32_t code = 0;
  int32_t value = 0;
  int counts[2] = {0, 0};
  int roundStart = -1;  // the side that began the round (the match's first, in round one)
  std::vector<PieceState> pieces;
  std::vector<RigidbodyData> restRecords;  // streamed only
  uint64_t hash = 0;
};

// Follows the other side's strikes as this device sees them: whether the struck piece's
// copy was moved (by the stream or the replay) before it came to rest.
struct StrikeWatch : MatchObserver {
  struct Strike {
    Ref<Checker> piece;
    int movingFrames = 0;
  };
  int localSide = -1;
  std::vector<Strike> followed;
  void StartTurn(dd::Player&) override {}
  void FinishTurn(Checker& c) override {
    if (c.type() != localSide) followed.push_back({Ref<Checker>(&c), 0});
  }
  void RoundComplete(const Match::Round&) override {}
  void MatchComplete(const Match&) override {}
  void MatchAbort(const Match&) override {}
  void Sample() {
    if (followed.empty()) return;
    if (Checker* c = followed.back().piece.get(); c && c->isMoving()) ++followed.back().movingFrames;
  }
};

template <class DriverType>
class TwoDeviceMatch : public OnlineFixture {
 protected:
  using Driver = DriverType;

  struct Device {
    Player* net = nullptr;
    Playground* table = nullptr;
    Driver* driver = nullptr;
    std::vector<std::shared_ptr<dd::Player>> sides;
    std::vector<Boundary> boundaries;
    std::vector<MatchController::State> results;
    int winner = -2;
    StrikeWatch strikes;
    dd::Player::ShotCallback shoot;  // the local side's turn, when no bot plays it
    BoosterController* booster = nullptr;
    std::vector<int> boostersUsed;

    size_t Logged(const std::string& what) const {
      size_t n = 0;
      for (const std::string& l : net->log)
        if (l.find(what) != std::string::npos) ++n;
      return n;
    }
    size_t Dropped(const std::string& what) const { return Logged("dropped " + what); }
  };

  void SetUp() override {
    OnlineFixture::SetUp();
    assets = BotMatchHarness::LoadAssets(std::string(DD_SOURCE_DIR) + "/assets", quiet.log());
    config.force = assets.settings.force;
    config.type = 0;
    config.checkers = 3;
    config.timeLimit = 8.0f;
    config.startDelay = 0.3f;
  }

  Device& AddDevice() {
    Device& d = devices.emplace_back();
    Player& p = *players_.emplace_back(std::make_unique<Player>(*directory_));
    d.net = &p;
    p.controller->synchronizer = "Synchronizer";
    p.engine.templates().Register({"Synchronizer", [](GameObject& go) { go.AddComponent<DataSynchronizer>(); }});
    PhysicsWorld::Settings physics;
    physics.contactDistance = 0.02f;
    PhysicsWorld::Install(p.engine, physics);
    d.table = &BotMatchHarness::BuildTable(p.engine, assets.table, assets.checker);
    GameObject& go = p.engine.CreateGameObject("Driver");
    d.driver = &go.template AddComponent<Driver>();
    d.driver->timer = &go.template AddComponent<Timer>();
    if constexpr (requires { d.driver->turnPlayer; }) d.driver->turnPlayer = &go.template AddComponent<TurnPlayer>();
    d.driver->updateDelay = 0.25f;
    d.driver->turnDelay = 0.25f;
    d.driver->roundDelay = 0.25f;
    d.driver->watchdogGrace = 2.0f;
    p.engine.Frame(1.0f / 60);
    return d;
  }

  // Two devices in one room, the first the master.
  void Meet() {
    devices.reserve(2);
    Device& a = AddDevice();
    Device& b = AddDevice();
    a.net->Search(1, 0);
    ASSERT_TRUE(FrameUntil([&] { return a.net->InRoom(); }));
    b.net->Search(1, 0);
    ASSERT_TRUE(FrameUntil([&] { return a.net->matchReady.size() == 1 && b.net->matchReady.size() == 1; }));
    ASSERT_TRUE(a.net->controller->isMasterClient());
  }

  // Starts the match on `d`; the local side is played by a bot, or by the test.
  void Start(Device& d, bool bot) {
    const int local = d.net->controller->isMasterClient() ? 0 : 1;
    d.sides = {std::make_shared<dd::Player>(0, 0), std::make_shared<dd::Player>(1, 1)};
    if (bot) {
      auto& b = d.net->engine.CreateGameObject("Bot").template AddComponent<BotController>();
      assets.bot.Apply(b);
      b.calculateDelay = {0.2f, 0.2f};
      b.Init(d.sides[static_cast<size_t>(local)]);
    } else {
      d.sides[static_cast<size_t>(local)]->onTurnStart = [&d](dd::Player::ShotCallback s, float) {
        d.shoot = std::move(s);
      };
    }
    d.driver->onDecision.Subscribe(
        [&d](int32_t code, int32_t value) { d.boundaries.push_back(Snapshot(d, code, value)); });
    d.strikes.localSide = local;
    if constexpr (requires { d.driver->boosterController; }) {
      if (withBoosters) {
        auto& c = d.net->engine.CreateGameObject("Boosters").template AddComponent<BoosterController>();
        c.boosters.emplace_back(&d.net->engine.CreateGameObject("Booster").template AddComponent<Booster>());
        c.Init(true, BoosterNetworkLink::From(*d.net->controller), [&d](int kind) { d.boostersUsed.push_back(kind); });
        d.booster = &c;
        d.driver->boosterController = &c;
      }
    }
    d.driver->Init(
        config, d.table, d.net->controller, d.sides,
        [&d](MatchController::State s, const Match& m) {
          d.results.push_back(s);
          if (m.round()) d.winner = m.round()->winner();
        },
        &d.strikes);
  }

  static Boundary Snapshot(const Device& d, int32_t code, int32_t value) {
    Boundary b;
    b.code = code;
    b.value = value;
    for (int side = 0; side < 2; ++side) b.counts[side] = static_cast<int>(d.driver->GetCheckers(side).size());
    if (const Match* m = d.driver->match(); m && m->round()) b.roundStart = m->round()->start;
    for (const Ref<Checker>& ref : d.driver->table().elements()) {
      const Checker* c = ref.get();
      b.pieces.push_back(c ? PieceState{c->inGame(), c->position(), c->rotation()} : PieceState{});
    }
    if constexpr (requires { d.driver->restRecords(); }) b.restRecords = d.driver->restRecords();
    b.hash = d.driver->TableHash();
    return b;
  }

  // How closely the two tables must hold each piece in play at a decision.
  enum class Placement { ToTheBit, Near };

  // Both devices applied the same decisions on the same tables: commands, values, the
  // round's first side, counts, table hash, rest records, which pieces are in play, and
  // where those stand.
  static void ExpectSameTurns(const Device& a, const Device& b, Placement placement) {
    ASSERT_EQ(a.boundaries.size(), b.boundaries.size());
    for (size_t t = 0; t < a.boundaries.size(); ++t) {
      const Boundary& x = a.boundaries[t];
      const Boundary& y = b.boundaries[t];
      EXPECT_EQ(x.code, y.code) << "turn " << t;
      EXPECT_EQ(x.value, y.value) << "turn " << t;
      EXPECT_EQ(x.roundStart, y.roundStart) << "turn " << t;
      EXPECT_EQ(x.counts[0], y.counts[0]) << "turn " << t;
      EXPECT_EQ(x.counts[1], y.counts[1]) << "turn " << t;
      EXPECT_EQ(x.hash, y.hash) << "turn " << t;
      EXPECT_EQ(x.restRecords, y.restRecords) << "turn " << t;
      ASSERT_EQ(x.pieces.size(), y.pieces.size());
      for (size_t i = 0; i < x.pieces.size(); ++i) {
        const PieceState &p = x.pieces[i], &q = y.pieces[i];
        EXPECT_EQ(p.inPlay, q.inPlay) << "turn " << t << " piece " << i;
        if (!p.inPlay) continue;
        if (placement == Placement::ToTheBit) {
          EXPECT_EQ(std::memcmp(&p.position, &q.position, sizeof(Vector3)), 0) << "turn " << t << " piece " << i;
          EXPECT_EQ(std::memcmp(&p.rotation, &q.rotation, sizeof(Quaternion)), 0) << "turn " << t << " piece " << i;
        } else {
          EXPECT_LT(Vector3::Distance(p.position, q.position), 0.002f) << "turn " << t << " piece " << i;
          EXPECT_LT(Quaternion::Angle(p.rotation, q.rotation), 0.5f) << "turn " << t << " piece " << i;
        }
      }
    }
  }

  // Both devices a frame of `dt` each, with the services between. The stream is paced
  // by the wall clock: with `paced`, a frame takes at least a quarter of its game time,
  // so a shot is streamed at a quarter of the real rate instead of hardly at all.
  void Step(float dt = 1.0f / 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(paced ? dt / 4 : 0.0);
    for (auto& s : servers_) s->Step(0);
    for (Device& d : devices) {
      d.net->engine.Frame(dt);
      d.strikes.Sample();
    }
    for (auto& s : servers_) s->Step(0);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::this_thread::sleep_until(end);
  }
  bool StepUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
      Step();
      if (done()) return true;
    }
    return false;
  }

  // Both devices started with hand-played sides; returns once a turn is open on the
  // shooter's device: {shooter, follower}.
  std::pair<Device*, Device*> StartByHand() {
    Meet();
    if (devices.size() < 2) return {nullptr, nullptr};
    Start(devices[0], false);
    Start(devices[1], false);
    EXPECT_TRUE(StepUntil([&] { return devices[0].driver->turnOpen() || devices[1].driver->turnOpen(); }, 120));
    Device* shooter = devices[0].driver->isViewOwner() ? &devices[0] : &devices[1];
    return {shooter, shooter == &devices[0] ? &devices[1] : &devices[0]};
  }

  // Engines go before anything they may still reach.
  void TearDown() override {
    devices.clear();
    players_.clear();
  }

  Engine quiet{Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}}};
  BotMatchHarness::Assets assets;
  MatchController::Config config;
  std::vector<Device> devices;
  bool paced = false;
  bool withBoosters = false;
};

}  // namespace dd::test
