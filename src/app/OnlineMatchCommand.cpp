/*
 * Plays one online match without a window and reports it as JSON lines on stdout, while log lines
 * go to stderr. RunOnlineMatchCommand sets up the engine, network, physics and table, then joins,
 * hosts or searches for a room and runs frames until the match ends or a limit is hit. When the
 * network reports a match, Session builds the driver for the level and listens to its events.
 * Session also holds the flags the frame loop polls: its callbacks set them, and the loop decides
 * when to leave. The exit code is 0 for a completed match, 2 for a failed setup and 1 otherwise.
 */
#include "app/OnlineMatchCommand.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
#include "online/OnlineDriverSetup.h"
#include "online/OnlineLevelDesign.h"
#include "online/RoomServiceSetup.h"
#include "online/TurnBasedMatchController.h"
#include "online/TurnPlayer.h"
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

// Writes one JSON object per line and flushes it, so a reader sees each event as it happens. The
// fields text must be ready-made JSON that starts with its own comma: "hit" at frame 90 with
// ,"side":1 gives {"event":"hit","frame":90,"side":1}.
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

// A level whose layout one driver cannot carry stops the command before any match.
bool LevelsPlayable(const GameSettings& settings, const Log& log) {
  // Every problem is logged before the command gives up, so one run shows the whole list.
  const std::vector<std::string> problems = OnlineLevelDesign::CheckAssets(settings, AssetsPath());
  for (const std::string& p : problems) log.Error(p);
  return problems.empty();
}

bool MakeFolder(const std::string& dir, const Log& log) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  // A folder that already exists is no error for create_directories, so repeated runs can share
  // one.
  if (!error && std::filesystem::is_directory(dir, error)) return true;
  log.Error("--record-turns " + dir + ": not a folder this game can write to");
  return false;
}

// The state of one match and the observer its driver reports to. The driver, the network and the
// fault rows keep callbacks that point at this object, so it has to stay in place and outlive
// their last call.
struct Session : MatchObserver {
  Session(Engine& e, BotMatchHarness::Assets a, OnlineOptions o)
      : engine(e), lines(e), assets(std::move(a)), online(std::move(o)) {}

  Engine& engine;
  Lines lines;
  BotMatchHarness::Assets assets;
  OnlineOptions online;
  // Null until Start has initialised the driver; StartTurn tests for that.
  OnlineFaultRows* rows = nullptr;
  int local = 0;
  bool announcedStart = false;
  NetworkingController* net = nullptr;
  Playground* table = nullptr;
  OnlineRoundDriver* driver = nullptr;
  std::vector<std::shared_ptr<Player>> sides;
  // The number of the turn in play, counted from 0 and advanced by the onDecision handler. It is
  // kept apart from the counter in OnlineFaultRows, which moves when a turn starts.
  int turn = 0;
  std::string keepTurnsIn;  // --record-turns: the folder, or empty
  bool failed = false;
  bool ended = false;
  bool completed = false;
  double endedAt = 0.0;

  // Runs once the network has a match. The level decides the driver: a streamed level gets the
  // stream driver, any other the replay driver. The driver pointer is set before Init because
  // StartTurn and End read it when the driver calls back.
  void Start(int32_t level) {
    // The master client takes side 0 and the other device side 1, so the two ends never claim the
    // same side.
    local = net->isMasterClient() ? 0 : 1;
    const bool streamed = OnlineDriverSetup::IsStreamedLevel(assets.settings.multiplayer.dynamicLevels, level);
    driver = &OnlineDriverSetup::Create(engine, streamed);
    lines.Write("match_ready", ",\"level\":" + std::to_string(level) + ",\"driver\":\"" +
                                   (streamed ? "stream" : "replay") + "\",\"side\":" + std::to_string(local));
    // Both devices build the same two players, and a player's id is its index here. That is why
    // local can pick this device's own player for the bot.
    sides = {std::make_shared<Player>(0, 0), std::make_shared<Player>(1, 1)};
    // The bot plays the local side only; the other side's moves come over the network.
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
    // A decision closes a turn. The line carries the piece counts of both sides and a hash of the
    // table, so the output of two devices, or of a replay, can be compared turn by turn.
    driver->onDecision.Subscribe([this](int32_t code, int32_t value) {
      std::ostringstream fields;
      // The turn is printed before it advances, so the first line says 0. std::hex stays in force
      // on the stream once set, so the hash has to come after the decimal numbers.
      fields << ",\"turn\":" << turn++ << ",\"decision\":" << JsonLine::Quoted(MultiMatchCommandGate::Name(code))
             << ",\"value\":" << value << ",\"checkers\":[" << driver->GetCheckers(0).size() << ","
             << driver->GetCheckers(1).size() << "],\"hash\":\"" << std::hex << driver->TableHash() << "\"";
      lines.Write("turn_end", fields.str());
    });
    // Only the replay driver has recordings and replay events. For a streamed level the cast gives
    // null, and a request to keep turns ends in a warning instead of stopping the match.
    if (auto* replayed = dynamic_cast<TurnBasedMatchController*>(driver)) {
      ListenReplays(*replayed);
      if (!keepTurnsIn.empty()) KeepTurns(*replayed);
    } else if (!keepTurnsIn.empty()) {
      engine.log().Warning("--record-turns: a streamed level's turns are not recorded; nothing is kept");
    }
  }

  // Each turn's recording, with its level and start, as a file of its own named by the
  // turn it ends: the one `--replay` plays back to the same turn_end hash.
  void KeepTurns(TurnBasedMatchController& replayed) {
    replayed.onTurnRecorded.Subscribe([this](const TurnRecord& record) {
      std::string error;
      const auto bytes = record.Serialize(&error);
      char name[32];
      // The number comes from the counter onDecision advances, so turn 7 gives turn-007.ddturn.
      // File and turn_end line agree as long as the recording is raised before that turn's
      // decision.
      std::snprintf(name, sizeof name, "turn-%03d.ddturn", turn);
      const std::string path = keepTurnsIn + "/" + name;
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      if (bytes) out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
      // This covers a record that did not serialize as well as a file that did not open or take
      // the bytes. The match goes on without that file.
      if (!bytes || !out) {
        engine.log().Error(path + ": the turn could not be kept" + (error.empty() ? "" : ": " + error));
        return;
      }
      lines.Write("turn_kept", ",\"turn\":" + std::to_string(turn) + ",\"file\":" + JsonLine::Quoted(path));
    });
  }

  void ListenReplays(TurnBasedMatchController& replayed) {
    replayed.onReplayStart.Subscribe(
        [this](int actor) { lines.Write("replay_start", ",\"piece\":" + std::to_string(actor)); });
    replayed.onReplayEnd.Subscribe(
        [this](int actor) { lines.Write("replay_end", ",\"piece\":" + std::to_string(actor)); });
  }

  // What the driver tells its mode.
  void StartTurn(Player& player) override {
    const Match* m = driver->match();
    // The starting side is known only once the match has a round, so the first turn that finds one
    // announces the match. The flag keeps later turns from announcing it again.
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

  // Called by the driver when the match is over, completed or not. It only reports and sets flags;
  // the frame loop keeps running for kLingerSeconds after endedAt before it leaves.
  void End(MatchController::State state, const Match& match) {
    // A match that stops before it has a round reports winner -1.
    const int winner = match.round() ? match.round()->winner() : -1;
    completed = state == MatchController::State::Completed;
    // What this device sent, for the figures of a match.
    const OnlineRoundDriver::Traffic& t = driver->traffic();
    std::ostringstream sent;
    sent << ",\"sent\":{\"commands\":" << t.commands << ",\"records\":" << t.records
         << ",\"recordBytes\":" << t.recordBytes << ",\"streamUpdates\":" << t.streamUpdates
         << ",\"streamBytes\":" << t.streamBytes << ",\"recordings\":" << t.recordings
         << ",\"recordingBytes\":" << t.recordingBytes << "}";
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
  // The checks run before any networking object exists, so a bad level or folder ends the command
  // with 2 before a search begins.
  if (!LevelsPlayable(session.assets.settings, engine.log())) return 2;
  if (options.recordTurns && !MakeFolder(*options.recordTurns, engine.log())) return 2;
  session.keepTurnsIn = options.recordTurns.value_or("");
  // The level given on the command line wins, then the first dynamic level, then 0.
  const int32_t level = options.level.value_or(session.assets.settings.multiplayer.dynamicLevels.empty()
                                                   ? 0
                                                   : session.assets.settings.multiplayer.dynamicLevels.front());
  session.table = &BotMatchHarness::BuildTable(engine, session.assets.table, session.assets.checker);
  engine.templates().Register({kSynchronizer, [](GameObject& go) { go.AddComponent<DataSynchronizer>(); }});
  auto& net = engine.CreateGameObject("Networking").AddComponent<NetworkingController>();
  // The version has to be set before Join or Init below, so that the search uses this build's data
  // and designer files.
  net.version = MatchVersion(AssetsPath(), SceneConfig::LoadShipped(engine.log()).version);
  net.synchronizer = kSynchronizer;
  session.net = &net;
  engine.Frame(kFrame);  // the controller registers the stream object's template

  // The level comes from the network, not from the local variable above: Join is given no level,
  // so a joining device learns it here.
  auto ready = [&session](int32_t matchLevel) { session.Start(matchLevel); };
  auto fail = [&session] {
    session.engine.log().Error("online: the search failed");
    session.failed = true;
  };
  // An invitation to join takes precedence over a random search. With neither, this device opens a
  // room and prints its invitation for a friend to use.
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
    // The wait counts from the end of the match: ended at 30.0 s, the loop leaves on the first
    // frame at 31.0 s or later. Frames go on running meanwhile, which is what lets the last
    // commands out.
    if (session.ended && now - session.endedAt >= kLingerSeconds) break;
    // The limit applies until the driver has a match, so a driver that was created but never got
    // one runs into it too. Once a match exists, its length is not limited here.
    if ((!session.driver || !session.driver->match()) && now >= kSearchSeconds) {
      engine.log().Error("online: no opponent within " + std::to_string(static_cast<int>(kSearchSeconds)) + " s");
      session.failed = true;
    }
    // Running out of frames is not a failure in itself: the exit code still depends on whether the
    // match had completed by then.
    if (options.frames && engine.time().frameCount >= *options.frames) break;
    std::this_thread::sleep_until(next);
  }
  // Every way out of the loop comes through here, a failed search and a shutdown signal included.
  // Quit comes before the extra frames because they are what carries it out.
  net.Quit();
  for (int i = 0; i < 10; ++i) engine.Frame(kFrame);  // let the goodbye leave
  // Shut down while session still exists: it is declared after engine and so destroyed first, yet
  // objects in the engine hold callbacks into it.
  engine.Shutdown();
  // An aborted match, a failed search and a stop before completion all give 1. A signal that
  // arrives during the final wait still gives 0, because completed is already set.
  return session.completed ? 0 : 1;
}

}  // namespace dd
