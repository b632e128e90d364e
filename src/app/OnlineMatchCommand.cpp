#include "app/OnlineMatchCommand.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "app/MatchVersion.h"
#include "app/OnlineFaultRows.h"
#include "match/BotController.h"
#include "match/BotMatchHarness.h"
#include "match/Timer.h"
#include "online/DataSynchronizer.h"
#include "online/MultiMatchController.h"
#include "online/NetworkingController.h"
#include "online/RoomServiceSetup.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ShutdownSignal.h"
#include "platform/math/JsonLine.h"
#include "platform/physics/PhysicsWorld.h"
#include "scene/SceneConfig.h"
#include "shell/AssetPaths.h"
#include "table/BoosterController.h"
#include "table/Checker.h"
#include "table/Playground.h"

namespace dd {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kSearchSeconds = 120.0;  // a friend has this long to join
constexpr double kLingerSeconds = 1.0;    // the last commands leave before we do
constexpr const char* kSynchronizer = "Synchronizer";
constexpr int32_t kMoneyMatchType = 0;  // the first money room: 0 + 16 x 0

class Lines {
 public:
  explicit Lines(const Engine& engine) : engine_(engine) {}
  void Write(const std::string& event, const std::string& fields = "") const {
    std::cout << "{\"event\":\"" << event << "\",\"frame\":" << engine_.time().frameCount << fields << "}\n"
              << std::flush;
  }

 private:
  const Engine& engine_;
};

// Every piece's rest pose in integer thousandths and its in-play flag, folded into one
// number (FNV-1a): equal on both devices when their tables agree.
uint64_t PoseHash(const MultiMatchController& driver) {
  Fnv1a64 hash;
  auto mix = [&hash](int64_t v) { hash.Add(v); };
  const auto& records = driver.restRecords();
  for (size_t i = 0; i < records.size(); ++i) {
    const RigidbodyData& r = records[i];
    for (int layer = 0; layer < 7; ++layer) mix(std::lround(r.GetParam(layer) * 1000.0f));
    bool inPlay = false;
    for (int side = 0; side < Match::sides; ++side)
      for (const auto& c : driver.GetCheckers(side))
        inPlay |= c.get() && driver.table().IndexOf(*c) == static_cast<int>(i);
    mix(inPlay ? 1 : 0);
  }
  return hash.value();
}

struct Session : MatchObserver {
  Session(Engine& e, BotMatchHarness::Assets a, OnlineOptions o)
      : engine(e), lines(e), assets(std::move(a)), online(std::move(o)) {}

  Engine& engine;
  Lines lines;
  BotMatchHarness::Assets assets;
  OnlineOptions online;
  OnlineFaultRows* rows = nullptr;
  int local = 0;
  bool announcedStart = false;
  NetworkingController* net = nullptr;
  Playground* table = nullptr;
  MultiMatchController* driver = nullptr;
  std::vector<std::shared_ptr<Player>> sides;
  int turn = 0;
  bool failed = false;
  bool ended = false;
  bool completed = false;
  double endedAt = 0.0;

  void Start(int32_t level) {
    local = net->isMasterClient() ? 0 : 1;
    lines.Write("match_ready",
                ",\"level\":" + std::to_string(level) + ",\"driver\":\"stream\",\"side\":" + std::to_string(local));
    sides = {std::make_shared<Player>(0, 0), std::make_shared<Player>(1, 1)};
    if (online.autopilot == OnlineOptions::Autopilot::Bot) {
      auto& bot = engine.CreateGameObject("Bot").AddComponent<BotController>();
      assets.bot.Apply(bot);
      bot.Init(sides[static_cast<size_t>(local)]);
    }
    BoosterController& boosters = OnlineFaultRows::AddBoosters(engine, *net);
    driver->boosterController = &boosters;
    MatchController::Config config;
    config.force = assets.settings.force;
    config.type = level;
    config.checkers = assets.settings.multiplayer.GetCheckers(level, &engine.log());
    config.timeLimit = assets.settings.multiplayer.timeLimit;
    config.startDelay = assets.settings.multiplayer.startDelay;
    driver->Init(
        config, table, net, sides, [this](MatchController::State s, const Match& m) { End(s, m); }, this);
    rows = &engine.CreateGameObject("FaultRows").AddComponent<OnlineFaultRows>();
    rows->Init(online, *driver, *net, &boosters, local,
               [this](const char* event, const std::string& fields) { lines.Write(event, fields); });
    Listen();
  }

  void Listen() {
    driver->onCheckerRemoved.Subscribe([this](Checker& c) {
      lines.Write("checker_removed", ",\"side\":" + std::to_string(c.type()) + ",\"checker\":" + std::to_string(c.id));
    });
    driver->onShotTaken.Subscribe([this](int side, int checker, Vector3) {
      lines.Write("shot", ",\"side\":" + std::to_string(side) + ",\"checker\":" + std::to_string(checker));
    });
    driver->onDecision.Subscribe([this](int32_t code, int32_t value) {
      std::ostringstream fields;
      fields << ",\"turn\":" << turn++ << ",\"decision\":" << JsonLine::Quoted(MultiMatchCommandGate::Name(code))
             << ",\"value\":" << value << ",\"checkers\":[" << driver->GetCheckers(0).size() << ","
             << driver->GetCheckers(1).size() << "],\"hash\":\"" << std::hex << PoseHash(*driver) << "\"";
      lines.Write("turn_end", fields.str());
    });
  }

  // What the driver tells its mode.
  void StartTurn(Player& player) override {
    const Match* m = driver->match();
    if (!announcedStart && m && m->round()) {
      announcedStart = true;
      lines.Write("match_start", ",\"first\":" + std::to_string(m->round()->start));
    }
    lines.Write("turn_start", ",\"side\":" + std::to_string(player.id));
    if (rows) rows->OnTurnStarted(player.id);
  }
  void FinishTurn(Checker& checker) override {
    // This device's own strike is its "shot"; the other side's arrives as its "hit".
    if (checker.type() != local)
      lines.Write("hit", ",\"side\":" + std::to_string(checker.type()) + ",\"checker\":" + std::to_string(checker.id));
  }
  void RoundComplete(const Match::Round& round) override {
    lines.Write("round_end", ",\"winner\":" + std::to_string(round.winner()));
  }
  void MatchComplete(const Match&) override {}
  void MatchAbort(const Match&) override {}

  void End(MatchController::State state, const Match& match) {
    const int winner = match.round() ? match.round()->winner() : -1;
    completed = state == MatchController::State::Completed;
    // What this device sent, for the figures of a match.
    const MultiMatchController::Traffic& t = driver->traffic();
    std::ostringstream sent;
    sent << ",\"sent\":{\"commands\":" << t.commands << ",\"records\":" << t.records
         << ",\"recordBytes\":" << t.recordBytes << ",\"streamUpdates\":" << t.streamUpdates
         << ",\"streamBytes\":" << t.streamBytes << "}";
    lines.Write("match_end", std::string(",\"state\":") + (completed ? "\"completed\"" : "\"aborted\"") +
                                 ",\"winner\":" + std::to_string(winner) + sent.str());
    ended = true;
    endedAt = engine.time().unscaledTime;
  }
};

}  // namespace

int RunOnlineMatchCommand(const CommandLine& options) {
  Engine engine(Engine::Options{.seed = options.seed, .logSink = [](Log::Level level, const std::string& line) {
                                  const char* tag = level == Log::Level::Error     ? "error"
                                                    : level == Log::Level::Warning ? "warning"
                                                                                   : "info";
                                  std::cerr << "log " << tag << ": " << line << "\n";
                                }});
  std::string error;
  if (!RoomServiceSetup::Install(engine, options.server, AssetPath("regions.json"), &error)) {
    engine.log().Error(error);
    return 2;
  }
  PhysicsWorld::Settings physics;
  physics.contactDistance = 0.02f;
  PhysicsWorld::Install(engine, physics);
  Session session(engine, BotMatchHarness::LoadAssets(AssetsPath(), engine.log()), options.online);
  const int32_t level = options.level.value_or(session.assets.settings.multiplayer.dynamicLevels.empty()
                                                   ? 0
                                                   : session.assets.settings.multiplayer.dynamicLevels.front());
  session.table = &BotMatchHarness::BuildTable(engine, session.assets.table, session.assets.checker);
  engine.templates().Register({kSynchronizer, [](GameObject& go) { go.AddComponent<DataSynchronizer>(); }});
  auto& net = engine.CreateGameObject("Networking").AddComponent<NetworkingController>();
  net.version = MatchVersion(AssetsPath(), SceneConfig::LoadShipped(engine.log()).version);
  net.synchronizer = kSynchronizer;
  session.net = &net;
  GameObject& driverObject = engine.CreateGameObject("MultiMatchController");
  session.driver = &driverObject.AddComponent<MultiMatchController>();
  session.driver->timer = &driverObject.AddComponent<Timer>();
  engine.Frame(kFrame);  // the controller registers the stream object's template

  auto ready = [&session](int32_t matchLevel) { session.Start(matchLevel); };
  auto fail = [&session] {
    session.engine.log().Error("online: the search failed");
    session.failed = true;
  };
  if (options.join) {
    net.Join(*options.join, ready, fail);
  } else if (options.online.random) {
    net.Init(kMoneyMatchType, level, ready, fail);
  } else {
    net.Init(
        level,
        [&session](const std::string& invitation) {
          session.lines.Write("room_ready", ",\"invitation\":" + JsonLine::Quoted(invitation));
        },
        ready, fail);
  }

  // The network runs on real time: frames are paced at 60 a second.
  ShutdownSignal::Install();
  while (!session.failed && !ShutdownSignal::Requested()) {
    const auto next = std::chrono::steady_clock::now() + std::chrono::duration<float>(kFrame);
    engine.Frame(kFrame);
    const double now = engine.time().unscaledTime;
    if (session.ended && now - session.endedAt >= kLingerSeconds) break;
    if (!session.driver->match() && now >= kSearchSeconds) {
      engine.log().Error("online: no opponent within " + std::to_string(static_cast<int>(kSearchSeconds)) + " s");
      session.failed = true;
    }
    if (options.frames && engine.time().frameCount >= *options.frames) break;
    std::this_thread::sleep_until(next);
  }
  net.Quit();
  for (int i = 0; i < 10; ++i) engine.Frame(kFrame);  // let the goodbye leave
  engine.Shutdown();
  return session.completed ? 0 : 1;
}

}  // namespace dd
