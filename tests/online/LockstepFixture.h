#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "match/BotController.h"
#include "match/BotMatchHarness.h"
#include "match/Timer.h"
#include "online/BoosterNetworkLink.h"
#include "online/DataSynchronizer.h"
#include "online/MultiMatchController.h"
#include "online/NetworkingController.h"
#include "online/OnlineRoundDriver.h"
#include "online/TurnPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/math/JsonLine.h"
#include "platform/net/ServiceDirectory.h"
#include "platform/physics/PhysicsWorld.h"
#include "server/RoomServer.h"
#include "table/Booster.h"
#include "table/BoosterController.h"
#include "table/Checker.h"
#include "table/Playground.h"

namespace dd::test {

// One game of a lock-step match.
struct LockstepGame : MatchObserver {
  LockstepGame(std::vector<std::string>& log, const char* name, uint64_t seed)
      : events(log),
        label(name),
        engine(Engine::Options{.seed = seed,
                               .logSink = [this](Log::Level, const std::string& l) { logLines.push_back(l); }}) {}

  std::vector<std::string>& events;  // the match's log, both games
  std::string label;
  std::vector<std::string> logLines;
  Engine engine;
  NetworkingController* net = nullptr;
  Playground* table = nullptr;
  OnlineRoundDriver* driver = nullptr;
  BoosterController* booster = nullptr;
  std::vector<std::shared_ptr<dd::Player>> sides;
  dd::Player::ShotCallback shoot;  // the local side's open turn, when no bot plays it
  std::vector<MatchController::State> results;
  int winner = -2;
  std::vector<int32_t> decisions;
  bool quitPressed = false;  // for a test that quits on a chosen frame

  int side() const { return driver->id(); }
  size_t LogLinesWith(const std::string& text) const {
    size_t n = 0;
    for (const std::string& l : logLines) n += l.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
  void Note(const char* event, const std::string& fields = "") {
    events.push_back(label + " " + std::to_string(engine.time().frameCount) + " " + event + fields);
  }
  void StartTurn(dd::Player& p) override { Note("turn_start", " side " + std::to_string(p.id)); }
  void FinishTurn(Checker& c) override {
    if (c.type() != side()) Note("hit", " piece " + std::to_string(driver->table().IndexOf(c)));
  }
  void RoundComplete(const Match::Round& r) override { Note("round_end", " winner " + std::to_string(r.winner())); }
  void MatchComplete(const Match&) override {}
  void MatchAbort(const Match&) override {}
};

// Two games and a room service on an ephemeral port in one process, stepped in lock
// step on one simulated clock: a step is a frame of the first game, then everything it
// sent delivered (the service and both clients serviced until the service's message
// counts match the clients'), then the same for the second game. The stream is paced
// and the service's limits run on the same clock, so the same seeds give the same
// frames, the same messages in the same frames and the same event log on every run;
// the timing cases (a leave in the countdown, a quit in the round delay, a booster
// either side of the strike) land on the frame the test chooses. For either online
// driver: the streamed one or the turn replay.
template <class DriverType>
class Lockstep : public ::testing::Test {
 protected:
  using Driver = DriverType;
  static constexpr float kFrame = 1.0f / 60.0f;

  using Game = LockstepGame;

  void SetUp() override {
    Engine quiet{Engine::Options{.seed = 1, .logSink = [](Log::Level, const std::string&) {}}};
    assets = BotMatchHarness::LoadAssets(std::string(DD_SOURCE_DIR) + "/assets", quiet.log());
    config.force = assets.settings.force;
    config.type = 6;
    config.checkers = 3;
    config.timeLimit = 8.0f;
    config.startDelay = 0.5f;
    server::ServerOptions options;
    options.region = "local";
    service = std::make_unique<server::RoomServer>(options);
    service->SetClock([this] { return simulated; });
    std::string error;
    ASSERT_TRUE(service->Start(error)) << error;
    directory.defaultEndpoint = {"127.0.0.1", service->port()};
    directory.defaultRegion = "local";
  }

  // Engines go before the service they may still reach.
  void TearDown() override {
    games.clear();
    service.reset();
  }

  Game& AddGame(uint64_t seed) {
    Game& g = *games.emplace_back(std::make_unique<Game>(events, games.empty() ? "A" : "B", seed));
    g.engine.services().Provide<net::ServiceDirectory>(&directory);
    g.net = &g.engine.CreateGameObject("Networking").AddComponent<NetworkingController>();
    g.net->version = "lockstep";
    g.net->synchronizer = "Synchronizer";
    g.net->client().SetStreamClock([this] { return simulated; });
    g.engine.templates().Register({"Synchronizer", [](GameObject& go) { go.AddComponent<DataSynchronizer>(); }});
    PhysicsWorld::Settings physics;
    physics.contactDistance = 0.02f;
    PhysicsWorld::Install(g.engine, physics);
    g.table = &BotMatchHarness::BuildTable(g.engine, assets.table, assets.checker);
    GameObject& go = g.engine.CreateGameObject("Driver");
    Driver& driver = go.AddComponent<Driver>();
    g.driver = &driver;
    g.driver->timer = &go.AddComponent<Timer>();
    if constexpr (requires { driver.turnPlayer; }) driver.turnPlayer = &go.AddComponent<TurnPlayer>();
    g.driver->updateDelay = 0.25f;
    g.driver->turnDelay = 0.25f;
    g.driver->roundDelay = 0.5f;
    g.driver->watchdogGrace = 2.0f;
    g.engine.Frame(kFrame);
    return g;
  }

  // Two games in one room, found by a random search; the first is the master.
  void Meet() {
    Game& a = AddGame(11);
    Game& b = AddGame(12);
    int ready = 0;
    a.net->Init(
        1, config.type, [&ready](int32_t) { ++ready; }, [] {});
    ASSERT_TRUE(StepUntil([&] { return a.net->client().InRoom(); }, 60));
    b.net->Init(
        1, config.type, [&ready](int32_t) { ++ready; }, [] {});
    ASSERT_TRUE(StepUntil([&] { return ready == 2; }, 60));
    ASSERT_TRUE(a.net->isMasterClient());
  }

  // Starts `g`'s match; its side is played by the bot, or by the test through g.shoot.
  void Start(Game& g, bool bot) {
    const int local = g.net->isMasterClient() ? 0 : 1;
    g.sides = {std::make_shared<dd::Player>(0, 0), std::make_shared<dd::Player>(1, 1)};
    if (bot) {
      auto& b = g.engine.CreateGameObject("Bot").AddComponent<BotController>();
      assets.bot.Apply(b);
      b.Init(g.sides[static_cast<size_t>(local)]);
    } else {
      g.sides[static_cast<size_t>(local)]->onTurnStart = [&g](dd::Player::ShotCallback s, float) {
        g.shoot = std::move(s);
      };
    }
    if (withBoosters) {
      auto& c = g.engine.CreateGameObject("Boosters").AddComponent<BoosterController>();
      c.boosters.emplace_back(&g.engine.CreateGameObject("Booster").AddComponent<Booster>());
      c.Init(true, BoosterNetworkLink::From(*g.net),
             [&g](int kind) { g.Note("booster", " kind " + std::to_string(kind)); });
      g.booster = &c;
      if constexpr (requires(Driver & d) { d.boosterController; })
        static_cast<Driver*>(g.driver)->boosterController = &c;
    }
    g.driver->onShotTaken.Subscribe([&g](int side, int checker, Vector3) {
      g.Note("shot", " side " + std::to_string(side) + " checker " + std::to_string(checker));
    });
    g.driver->onCheckerRemoved.Subscribe(
        [&g](Checker& c) { g.Note("checker_removed", " piece " + std::to_string(g.driver->table().IndexOf(c))); });
    g.driver->onDecision.Subscribe([&g](int32_t code, int32_t value) {
      g.decisions.push_back(code);
      // Every piece's pose in thousandths and its in-play flag, as the driver folds them.
      std::ostringstream fields;
      fields << " " << MultiMatchCommandGate::Name(code) << " " << value << " counts "
             << g.driver->GetCheckers(0).size() << "," << g.driver->GetCheckers(1).size() << " hash " << std::hex
             << g.driver->TableHash();
      g.Note("turn_end", fields.str());
    });
    g.driver->Init(
        config, g.table, g.net, g.sides,
        [&g](MatchController::State s, const Match& m) {
          g.results.push_back(s);
          if (m.round()) g.winner = m.round()->winner();
          g.Note("match_end", std::string(s == MatchController::State::Completed ? " completed" : " aborted") +
                                  " winner " + std::to_string(g.winner));
        },
        &g);
  }

  // Both games' bots play a whole match; the event log of both games.
  std::vector<std::string> WholeMatch(const std::function<void()>& afterStart = {}) {
    Meet();
    if (games.size() < 2) return {};
    Start(*games[0], true);
    Start(*games[1], true);
    if (afterStart) afterStart();
    EXPECT_TRUE(StepUntil([&] { return !games[0]->results.empty() && !games[1]->results.empty(); }, 60 * 300));
    StepUntil([] { return false; }, 30);  // nothing more comes of it
    return events;
  }

  // Both games with hand-played sides, until a turn is open: {shooter, follower}.
  std::pair<Game*, Game*> StartByHand() {
    Meet();
    if (games.size() < 2) return {nullptr, nullptr};
    Start(*games[0], false);
    Start(*games[1], false);
    EXPECT_TRUE(StepUntil([&] { return games[0]->driver->turnOpen() || games[1]->driver->turnOpen(); }, 120));
    Game* shooter = games[0]->driver->isViewOwner() ? games[0].get() : games[1].get();
    return {shooter, shooter == games[0].get() ? games[1].get() : games[0].get()};
  }

  // Passes without any count moving that end a settle.
  static constexpr int kStillPasses = 400;

  void Restart() {
    TearDown();
    events.clear();
    simulated = 0.0;
    SetUp();
  }

  // Delivers whatever is in flight: the service and both clients serviced until the
  // service has taken every message the clients sent and they every one it sent them.
  void Settle() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    int calm = 0;
    // Counts that stop moving without evening out (a stream state the service let a
    // newer one replace, a message it refused) would hold every step for the whole
    // deadline, and a long match for hours: a pause that long is calm as well.
    int still = 0;
    uint64_t lastSent = 0, lastReceived = 0, lastIn = 0, lastOut = 0;
    while (calm < 2 && still < kStillPasses && std::chrono::steady_clock::now() < deadline) {
      service->Step(0);
      uint64_t sent = 0, received = 0;
      bool connecting = false;
      for (auto& g : games) {
        net::RoomClient& c = g->net->client();
        c.Service();
        sent += c.messagesSent();
        received += c.messagesReceived();
        connecting |=
            c.state() == net::RoomClient::State::Connecting || c.state() == net::RoomClient::State::Handshaking;
      }
      service->Step(0);
      const auto counts = service->counters();
      const bool even = !connecting && counts.messagesIn == sent && counts.messagesOut == received;
      calm = even ? calm + 1 : 0;
      const bool moved = sent != lastSent || received != lastReceived || counts.messagesIn != lastIn ||
                         counts.messagesOut != lastOut;
      still = connecting || moved ? 0 : still + 1;
      lastSent = sent;
      lastReceived = received;
      lastIn = counts.messagesIn;
      lastOut = counts.messagesOut;
      // Loopback delivers at the send, so a pass only needs to let other work run, not
      // sleep: a sleep of 50 us became milliseconds on a loaded machine, at every step.
      if (!even) std::this_thread::yield();
    }
  }

  // One step: the simulated clock moves a frame, each game runs it and what it sent is
  // delivered before the next game's frame.
  void Step() {
    simulated += kFrame;
    for (auto& g : games) {
      g->engine.Frame(kFrame);
      Settle();
    }
  }
  bool StepUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
      Step();
      if (done()) return true;
    }
    return false;
  }

  BotMatchHarness::Assets assets;
  MatchController::Config config;
  net::ServiceDirectory directory;
  std::unique_ptr<server::RoomServer> service;
  std::vector<std::unique_ptr<Game>> games;
  std::vector<std::string> events;
  double simulated = 0.0;
  bool withBoosters = false;
};

}  // namespace dd::test
