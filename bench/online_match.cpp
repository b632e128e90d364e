// A whole online match of two games, each with its own engine, bot and table, through
// a real room service on an ephemeral port, for each driver: the streamed one (a
// dynamic level) and the turn replay (every other level). Prints the bytes each driver
// put on the wire per turn and per match against one body record a piece per turn
// (13 bytes for a piece at rest with a plain pose, 29 for a record of every component),
// the wall time of the match and the simulated seconds per wall second.
//
// Arguments: the level, the driver (1 streamed, 0 turn replay) and the pacing: 1 plays at the game's own pace (frames
// at 60 a second of wall time, as the headless command runs, which the stream's 20 updates a second assume), 0 as fast
// as the machine goes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "match/BotController.h"
#include "match/BotMatchHarness.h"
#include "match/Timer.h"
#include "online/DataSynchronizer.h"
#include "online/MultiMatchController.h"
#include "online/NetworkingController.h"
#include "online/TurnBasedMatchController.h"
#include "online/TurnPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/net/ServiceDirectory.h"
#include "platform/physics/PhysicsWorld.h"
#include "server/RoomServer.h"
#include "table/Playground.h"
#include "table/RigidbodyData.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr size_t kRestRecordBytes = 13;  // header and a pose of five non-zero components

struct Device {
  explicit Device(const dd::net::ServiceDirectory& directory, uint64_t seed)
      : engine(dd::Engine::Options{.seed = seed, .logSink = [](dd::Log::Level, const std::string&) {}}) {
    engine.services().Provide<dd::net::ServiceDirectory>(const_cast<dd::net::ServiceDirectory*>(&directory));
    net = &engine.CreateGameObject("Networking").AddComponent<dd::NetworkingController>();
    net->version = "bench";
    net->synchronizer = "Synchronizer";
    engine.templates().Register({"Synchronizer", [](dd::GameObject& go) { go.AddComponent<dd::DataSynchronizer>(); }});
    dd::PhysicsWorld::Settings physics;
    physics.contactDistance = 0.02f;
    dd::PhysicsWorld::Install(engine, physics);
  }
  dd::Engine engine;
  dd::NetworkingController* net = nullptr;
  dd::Playground* table = nullptr;
  dd::OnlineRoundDriver* driver = nullptr;
  std::vector<std::shared_ptr<dd::Player>> sides;
  int turns = 0;
  bool ended = false;
  bool completed = false;
};

struct Figures {
  double wall = 0, simulated = 0;
  int turns = 0, pieces = 0;
  size_t stream = 0, records = 0, recordings = 0;
  int commands = 0;
  bool completed = false;
};

Figures PlayMatch(int32_t level, bool streamed, bool paced) {
  dd::Engine quiet{dd::Engine::Options{.seed = 1, .logSink = [](dd::Log::Level, const std::string&) {}}};
  const auto assets = dd::BotMatchHarness::LoadAssets(std::string(DD_SOURCE_DIR) + "/assets", quiet.log());
  dd::server::ServerOptions options;
  options.region = "local";
  dd::server::RoomServer server(options);
  std::string error;
  Figures f;
  if (!server.Start(error)) return f;
  dd::net::ServiceDirectory directory;
  directory.defaultEndpoint = {"127.0.0.1", server.port()};
  directory.defaultRegion = options.region;

  std::vector<std::unique_ptr<Device>> devices;
  for (uint64_t seed : {1u, 2u}) devices.push_back(std::make_unique<Device>(directory, seed));
  auto step = [&] {
    const auto next = std::chrono::steady_clock::now() + std::chrono::duration<float>(paced ? kFrame : 0.0f);
    server.Step(0);
    for (auto& d : devices) d->engine.Frame(kFrame);
    server.Step(0);
    if (paced) std::this_thread::sleep_until(next);
  };
  auto until = [&](const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) step();
    return done();
  };
  for (auto& d : devices) d->engine.Frame(kFrame);
  int ready = 0;
  devices[0]->net->Init(
      1, level, [&ready](int32_t) { ++ready; }, [] {});
  if (!until([&] { return devices[0]->net->client().InRoom(); }, 600)) return f;
  devices[1]->net->Init(
      1, level, [&ready](int32_t) { ++ready; }, [] {});
  if (!until([&] { return ready == 2; }, 600)) return f;

  dd::MatchController::Config config;
  config.force = assets.settings.force;
  config.type = level;
  config.checkers = assets.settings.multiplayer.GetCheckers(level);
  config.timeLimit = assets.settings.multiplayer.timeLimit;
  config.startDelay = assets.settings.multiplayer.startDelay;
  for (auto& owned : devices) {
    Device& d = *owned;
    d.table = &dd::BotMatchHarness::BuildTable(d.engine, assets.table, assets.checker);
    dd::GameObject& go = d.engine.CreateGameObject("Driver");
    if (streamed) {
      d.driver = &go.AddComponent<dd::MultiMatchController>();
    } else {
      auto& replayed = go.AddComponent<dd::TurnBasedMatchController>();
      replayed.turnPlayer = &go.AddComponent<dd::TurnPlayer>();
      d.driver = &replayed;
    }
    d.driver->timer = &go.AddComponent<dd::Timer>();
    const int local = d.net->isMasterClient() ? 0 : 1;
    d.sides = {std::make_shared<dd::Player>(0, 0), std::make_shared<dd::Player>(1, 1)};
    auto& bot = d.engine.CreateGameObject("Bot").AddComponent<dd::BotController>();
    assets.bot.Apply(bot);
    bot.Init(d.sides[static_cast<size_t>(local)]);
    d.driver->onDecision.Subscribe([&d](int32_t, int32_t) { ++d.turns; });
    d.driver->Init(config, d.table, d.net, d.sides, [&d](dd::MatchController::State s, const dd::Match&) {
      d.ended = true;
      d.completed = s == dd::MatchController::State::Completed;
    });
  }
  const auto start = std::chrono::steady_clock::now();
  int frames = 0;
  while (!(devices[0]->ended && devices[1]->ended) && frames < 60 * 60 * 20) {
    step();
    ++frames;
  }
  f.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  f.simulated = frames * static_cast<double>(kFrame);
  f.turns = devices[0]->turns;
  f.pieces = 2 * config.checkers;
  f.completed = devices[0]->completed && devices[1]->completed;
  for (auto& d : devices) {
    const auto& t = d->driver->traffic();
    f.stream += t.streamBytes;
    f.records += t.recordBytes;
    f.recordings += t.recordingBytes;
    f.commands += t.commands;
  }
  devices.clear();
  return f;
}

void BM_OnlineMatch(benchmark::State& state) {
  const auto level = static_cast<int32_t>(state.range(0));
  const bool streamed = state.range(1) != 0;
  const bool paced = state.range(2) != 0;
  Figures f;
  for (auto _ : state) f = PlayMatch(level, streamed, paced);
  if (!f.completed) state.SkipWithError("the match did not end completed");
  const double turns = f.turns > 0 ? f.turns : 1;
  const double motion = static_cast<double>(f.stream + f.records + f.recordings);
  state.counters["turns"] = f.turns;
  state.counters["wall_s"] = f.wall;
  state.counters["sim_s"] = f.simulated;
  state.counters["sim_per_wall"] = f.wall > 0 ? f.simulated / f.wall : 0;
  state.counters["stream_B"] = static_cast<double>(f.stream);
  state.counters["rest_records_B"] = static_cast<double>(f.records);
  state.counters["recordings_B"] = static_cast<double>(f.recordings);
  state.counters["commands"] = f.commands;
  state.counters["motion_B_per_match"] = motion;
  state.counters["motion_B_per_turn"] = motion / turns;
  // One body record of every piece per turn: the floor of telling the other table
  // where each piece came to rest, with a plain pose and with every component.
  state.counters["floor13_B_per_turn"] = static_cast<double>(f.pieces * kRestRecordBytes);
  state.counters["floor29_B_per_turn"] = static_cast<double>(f.pieces * dd::RigidbodyData::kMaxBytes);
}

}  // namespace

// Level 6 is streamed in the game (a moving obstacle), level 0 replays turns; level 0
// streamed as well shows what the stream would cost on the same table.
BENCHMARK(BM_OnlineMatch)
    ->ArgNames({"level", "stream", "paced"})
    ->Args({6, 1, 1})
    ->Args({0, 0, 1})
    ->Args({0, 1, 1})
    ->Args({0, 0, 0})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_MAIN();
