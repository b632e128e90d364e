/*
 * Plays one whole match between two computer sides without a window and writes it as a stream of
 * JSON lines. Run builds the engine, physics, sound and table, has CheckOptions refuse settings
 * the table cannot hold, then creates the sides and steps frames until the match ends or a guard
 * gives up. Story links the parts: the driver's events and the players' time-outs reach it, it
 * writes the lines, and its turn clock and end flag steer Run's loop. Event lines go to `out`,
 * while log messages, errors and the closing summary go to `errors`.
 */
#include "match/BotMatchHarness.h"

#include "match/LocalDriver.h"
#include "table/EffectTemplates.h"

#include "audio_text/SoundSetup.h"
#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <sstream>
#include <thread>
#include <vector>

#include "match/BotController.h"
#include "match/BotDesign.h"
#include "match/MatchObserver.h"
#include "match/NaiveController.h"
#include "match/Player.h"
#include "match/SingleMatchController.h"
#include "match/Timer.h"
#include "platform/engine/Engine.h"
#include "platform/math/JsonLine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "shell/AssetPaths.h"
#include "shell/GameSettings.h"
#include "table/Checker.h"
#include "table/CheckerTemplate.h"
#include "table/Dice.h"
#include "table/ElementsController.h"
#include "table/LayoutLoader.h"
#include "table/Playground.h"
#include "table/PlaygroundBuilder.h"
#include "table/PlaygroundScheme.h"

namespace dd {

namespace {

// Follows the match as a mode would and writes its story; also keeps the clocks the
// stuck-run guards read.
class Story : public MatchObserver {
 public:
  Story(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}

  void StartTurn(Player& player) override {
    // `match` stays null until Run sets it after the driver's Init, so a turn started before that
    // is written as round 0.
    const Match::Round* round = match ? match->round() : nullptr;
    const int roundId = round ? round->id : 0;
    // There is no separate event for a round's start; it is inferred from a changed id on the
    // first turn. `lastRound` begins at -1 so that round 0 counts as a change.
    if (roundId != lastRound) {
      lastRound = roundId;
      Line("round_start").Int("round", roundId).Int("first", round ? round->start : 0).WriteTo(out_);
    }
    Line("turn").Int("round", roundId).Int("side", player.id).WriteTo(out_);
    turnStart = engine_.time().time;
    inTurn = true;
    ++turns;
  }
  void FinishTurn(Checker&) override {}
  void RoundComplete(const Match::Round& round) override { RoundEnd(round); }
  // Writes the round_end line for the round the match still holds, by the same path as
  // RoundComplete.
  void MatchComplete(const Match& m) override {
    if (const Match::Round* round = m.round()) RoundEnd(*round);
  }
  // Only stops the turn clock; the match_end line comes from End.
  void MatchAbort(const Match&) override { inTurn = false; }

  void Shot(int side, int checker, Vector3 v) {
    Line("shot").Int("side", side).Int("checker", checker).Vec("vector", v).WriteTo(out_);
  }
  void TimeOut(int side) { Line("timeout").Int("side", side).WriteTo(out_); }
  void Removed(Checker& c) { Line("checker_removed").Int("side", c.type()).Int("checker", c.id).WriteTo(out_); }
  // Receives the final state from the driver's completion callback. Setting `ended` is what lets
  // Run leave its frame loop. Winner and score are written only for a completed match, the round
  // count in either case.
  void End(MatchController::State state, const Match& m) {
    ended = true;
    endState = state;
    JsonLine line = Line("match_end");
    line.Text("state", MatchController::StateName(state));
    if (state == MatchController::State::Completed)
      line.Int("winner", m.GetWinner()).Pair("score", m.Wins(0), m.Wins(1));
    line.Int("rounds", static_cast<int64_t>(m.rounds.size())).WriteTo(out_);
  }

  const Match* match = nullptr;
  int lastRound = -1;
  // Engine seconds, not wall time, and meaningful only while `inTurn` is true.
  double turnStart = 0.0;
  bool inTurn = false;
  bool ended = false;
  int turns = 0;
  MatchController::State endState = MatchController::State::Aborted;

 private:
  JsonLine Line(const char* event) { return JsonLine(event, engine_.time().frameCount); }
  void RoundEnd(const Match::Round& round) {
    // Stops the turn clock, so the pause before the next round does not count towards the turn
    // guard.
    inTurn = false;
    Line("round_end")
        .Int("round", round.id)
        .Int("winner", round.winner())
        .Int("checkers", round.checkers)
        .WriteTo(out_);
  }

  Engine& engine_;
  std::ostream& out_;
};

// Time-outs are seen at the side: the wrapper passes them on to the bot's own handler.
// Shots are noted as the driver struck them, not as the side asked.
void Listen(Player& player, Story& story) {
  // The present handler is copied before the assignment below replaces it. A handler assigned
  // after this call would displace the wrapper and end the timeout lines, so Run calls Listen
  // after the controller's Init.
  auto turnFinish = player.onTurnFinish;
  const int side = player.id;
  player.onTurnFinish = [turnFinish, &story, side] {
    story.TimeOut(side);
    if (turnFinish) turnFinish();
  };
}

float FirstShotForce(const GameSettings::Force& force) { return force.Evaluate(1.0f); }

}  // namespace

BotMatchHarness::Assets BotMatchHarness::LoadAssets(const std::string& dir, const Log& log) {
  Assets a;
  // Settings and checker come first because the layouts are parsed with defaults derived from
  // both.
  a.settings = GameSettings::LoadFile(dir + "/settings.json", log);
  a.checker = CheckerTemplate::ParseFile(dir + "/checker.json", log);
  a.bot = BotDesign::ParseFile(dir + "/bot.json", log);
  a.table =
      LayoutLoader::ParseFile(dir + "/layouts.json", LayoutLoader::FromSettings(a.settings, a.checker.radius), log);
  return a;
}

Playground& BotMatchHarness::BuildTable(Engine& engine, const PlaygroundDesign& design,
                                        const CheckerTemplate::Design& checker) {
  // The guard keeps a checker design from being registered twice under one name when a table is
  // built again on the same engine.
  if (!engine.templates().Find(checker.name)) CheckerTemplate::Register(engine, checker);
  // The layouts look their elements' effects up by name (a mine's blast), as in the game.
  EffectTemplates::Register(engine);
  // Checkers join the touch router when laid out; headless nobody touches, but the
  // router keeps the table's bookkeeping as it is in the game.
  if (!ElementsController::Find(engine)) engine.CreateGameObject("Elements").AddComponent<ElementsController>();
  PlaygroundBuilder::Options build;
  build.checkerHeight = checker.height;
  return PlaygroundBuilder::Build(engine, design, build);
}

// Reads bot.json from the standard asset path, whereas Run applies the design loaded from its own
// assets folder. The bot must already belong to an engine, whose log takes the reports.
void BotMatchHarness::ConfigureBot(BotController& bot) {
  BotDesign::ParseFile(AssetPath("bot.json"), bot.engine().log()).Apply(bot);
}

// Returns an empty string when the match can be played, otherwise the first problem found. The
// order matters: the layout index is checked before the layout is activated, and the room per side
// before single spots are asked for. It also changes the table, leaving the chosen layout selected
// with its elements released.
std::string BotMatchHarness::CheckOptions(const Options& o, Playground& table, float checkerRadius) {
  const int layouts = static_cast<int>(table.schemes.size());
  if (o.rounds < 1) return "--rounds " + std::to_string(o.rounds) + ": a match needs at least 1 round";
  if (o.checkers < 1) return "--checkers " + std::to_string(o.checkers) + ": a side needs at least 1 checker";
  if (o.layout < 0 || o.layout >= layouts)
    return "--layout " + std::to_string(o.layout) + ": the table has layouts 0 to " + std::to_string(layouts - 1);
  // Written as a negated condition so that NaN, which fails every comparison, is refused as well.
  if (!(o.frameSeconds > 0.0f && o.frameSeconds <= 1.0f))
    return "frame duration " + JsonLine::Number(o.frameSeconds) + ": must be above 0 and at most 1 second";
  if (!(o.timeLimit > 0.0f) || !std::isfinite(o.timeLimit))
    return "time limit " + JsonLine::Number(o.timeLimit) +
           ": must be positive, or a bot without a shot never ends its turn";
  table.InitScheme(o.layout);
  // The spots are read with the layout active; its elements stay off until the first
  // round, so the dice roll on a clear table.
  if (PlaygroundScheme* scheme = table.scheme()) scheme->Release();
  for (int side = 0; side < Match::sides; ++side) {
    const int room = table.GetSpotCount(side);
    if (o.checkers > room)
      return "--checkers " + std::to_string(o.checkers) + ": layout " + std::to_string(o.layout) + " has room for " +
             std::to_string(room) + " a side";
  }
  // Classic rows move on with every round won; wins run up to rounds - 1 a side before
  // the match is decided. Every disc must lie wholly on the table and clear of the
  // others, at every row a side can reach.
  const float r = checkerRadius;
  struct Spot {
    int side, index, level;
    Vector3 at;
  };
  // Holds every starting spot a side can reach: with 3 rounds and 4 checkers that is 12 spots a
  // side, at levels 0 to 2, the level being the rounds already won.
  std::vector<Spot> spots;
  for (int side = 0; side < Match::sides; ++side)
    for (int level = 0; level < o.rounds; ++level)
      for (int k = 0; k < o.checkers; ++k) spots.push_back({side, k, level, table.GetSpot(side, k, level)});
  const Vector3 min = table.bounds.min(), max = table.bounds.max();
  for (const Spot& s : spots) {
    // Tests the disc's rim, not its centre: with a radius of 0.5 and an edge at 5, a centre at 4.5
    // passes and one at 4.6 does not.
    if (s.at.x - r < min.x || s.at.x + r > max.x || s.at.z - r < min.z || s.at.z + r > max.z)
      return "--checkers " + std::to_string(o.checkers) + " --rounds " + std::to_string(o.rounds) + ": checker " +
             std::to_string(s.index) + " of side " + std::to_string(s.side) + " would start off the table after " +
             std::to_string(s.level) + " round wins";
  }
  for (size_t i = 0; i < spots.size(); ++i)
    for (size_t j = i + 1; j < spots.size(); ++j) {
      const Spot& a = spots[i];
      const Spot& b = spots[j];
      // A side's own rows of different rounds never stand on the table together.
      if (a.side == b.side && a.level != b.level) continue;
      const float dx = a.at.x - b.at.x, dz = a.at.z - b.at.z;
      // Compares squares to avoid a root: centres must be at least two radii apart. With a radius
      // of 0.5 a distance of exactly 1 passes, so discs may touch.
      if (dx * dx + dz * dz < 4.0f * r * r)
        return "--checkers " + std::to_string(o.checkers) + " --rounds " + std::to_string(o.rounds) +
               ": checkers would start on top of each other (side " + std::to_string(a.side) + " checker " +
               std::to_string(a.index) + " and side " + std::to_string(b.side) + " checker " + std::to_string(b.index) +
               ")";
    }
  // Rows that move with the wins must stay on their own half: measured along the way
  // side 0's row moves, every row of side 0 must end a disc short of every row of
  // side 1, whatever the score.
  auto centre = [&](int side, int level) {
    // Averages the row's spots; the earlier check for at least one checker keeps the division from
    // being by zero.
    Vector3 sum;
    for (const Spot& s : spots)
      if (s.side == side && s.level == level) sum = sum + s.at;
    return sum / static_cast<float>(o.checkers);
  };
  // With a single round there are no spots at level 1, and the centre of an empty row would come
  // out as zero and give a false direction.
  const Vector3 advance = o.rounds > 1 ? centre(0, 1) - centre(0, 0) : Vector3::zero();
  // Layouts whose rows stay put skip this check; there is no direction to measure along, and a
  // zero vector cannot be normalised.
  if (advance.magnitude() > 1e-5f) {
    const Vector3 u = advance.normalized();
    for (int l0 = 0; l0 < o.rounds; ++l0)
      for (int l1 = 0; l1 < o.rounds; ++l1) {
        // The infinite starting values let the first spot of each row replace them. `front`
        // becomes side 0's furthest point along its advance, `back` side 1's nearest.
        float front = -PhysicsWorld::kInfinity, back = PhysicsWorld::kInfinity;
        for (const Spot& s : spots) {
          if (s.side == 0 && s.level == l0) front = std::max(front, Vector3::Dot(s.at, u));
          if (s.side == 1 && s.level == l1) back = std::min(back, Vector3::Dot(s.at, u));
        }
        // Both values are disc centres, hence two radii. With a radius of 0.5 and `back` at 0.5, a
        // front at -1 passes (0 against 0.5), while a front at 0 is refused (1 against 0.5).
        if (front + 2.0f * r > back)
          return "--rounds " + std::to_string(o.rounds) + ": with " + std::to_string(l0) + " and " +
                 std::to_string(l1) + " round wins a side would start on the other side's row";
      }
  }
  return {};
}

// Returns kDone for a decided match, kBadInput when the options or assets rule out a start, and
// kStuck when a guard fires or the match ends without a result.
int BotMatchHarness::Run(const Options& options, std::ostream& out, std::ostream& errors) {
  // Settled before the engine or any asset is set up; CheckOptions repeats the test for itself.
  if (options.rounds < 1) {
    errors << "error: --rounds " << options.rounds << ": a match needs at least 1 round\n";
    return kBadInput;
  }
  // The game's sounds on a silent device: the match plays them as it would in the
  // window (the same draws from the random source), and nothing is heard.
  auto audio = AudioDevice::Open(false, [](const std::string&) {});
  Engine engine(Engine::Options{.seed = options.seed, .logSink = [&errors](Log::Level level, const std::string& line) {
                                  const char* tag = level == Log::Level::Error     ? "error"
                                                    : level == Log::Level::Warning ? "warning"
                                                                                   : "info";
                                  errors << "log " << tag << ": " << line << "\n";
                                }});
  // Speculative contacts stop discs a hair before they touch; count those as touching.
  PhysicsWorld::Settings physics;
  physics.contactDistance = 0.02f;
  PhysicsWorld::Install(engine, physics);
  // Sound is given the device by reference. `audio` is declared before `engine`, so it is
  // destroyed after it and the device outlives its user.
  InstallSound(engine, *audio);
  const std::string assets = options.assetsDir.empty() ? AssetsPath() : options.assetsDir;
  const Assets data = LoadAssets(assets, engine.log());
  Playground& table = BuildTable(engine, data.table, data.checker);
  // Comes after the table is built, because the check measures the real spots and bounds.
  if (std::string problem = CheckOptions(options, table, data.checker.radius); !problem.empty()) {
    errors << "error: " << problem << "\n";
    return kBadInput;
  }

  MatchController::Config config;
  config.force = data.settings.force;
  if (!(FirstShotForce(config.force) > 0.0f)) {
    errors << "error: " << assets << "/settings.json gives no shot force\n";
    return kBadInput;
  }
  config.type = options.layout;
  config.checkers = options.checkers;
  config.rounds = options.rounds;
  config.timeLimit = options.timeLimit;

  SingleMatchController& driver = LocalDriver::Build(engine, data.checker.skins);

  Story story(engine, out);
  SingleMatchController::Players players;
  float longestThought = 0.0f;
  // Players are added in side order, so a player's place in the list equals its id. Only side 1
  // can be the naive opponent; side 0 is a BotController in every run.
  for (int side = 0; side < Match::sides; ++side) {
    players.push_back(std::make_shared<Player>(side, side));
    GameObject& object = engine.CreateGameObject("Side " + std::to_string(side));
    if (side == 1 && options.opponent == Opponent::Naive) {
      auto& naive = object.AddComponent<NaiveController>();
      longestThought = std::max(longestThought, naive.thinkDelay);
      naive.Init(players.back());
    } else {
      auto& bot = object.AddComponent<BotController>();
      data.bot.Apply(bot);  // the run's own assets folder, as for every other file
      // Takes the larger bound whichever way round the range was written: both 0.6 to 1.4 and 1.4
      // to 0.6 count as 1.4.
      longestThought = std::max(longestThought, std::max(bot.calculateDelay.min, bot.calculateDelay.max));
      bot.Init(players.back());
    }
    Listen(*players.back(), story);
  }
  // A side still thinking when the limit runs out would lose its turn without a shot. Equality is
  // refused too: with a longest thought of 1.4 s, a limit of 1.4 fails and 1.5 passes.
  if (!(options.timeLimit > longestThought)) {
    errors << "error: the time limit (" << JsonLine::Number(options.timeLimit)
           << " s) must exceed the bots' thinking time (" << JsonLine::Number(longestThought) << " s)\n";
    return kBadInput;
  }
  // The listeners are attached before the driver's Init, so events raised while it runs are
  // written too.
  driver.onCheckerRemoved.Subscribe([&story](Checker& c) { story.Removed(c); });
  driver.onShotTaken.Subscribe([&story](int side, int checker, Vector3 v) { story.Shot(side, checker, v); });
  driver.onTurnCompleted.Subscribe([&story] { story.inTurn = false; });

  driver.Init(
      config, &table, [&story](MatchController::State s, const Match& m) { story.End(s, m); }, players, &story);
  // The match is asked for only after Init; until then Story copes with the null pointer.
  story.match = driver.match();

  const auto wallStart = std::chrono::steady_clock::now();
  const auto frame = std::chrono::duration<double>(options.frameSeconds);
  // Reports the reason and hands back kStuck, so that each guard below can report and return in
  // one statement.
  auto stuck = [&](const std::string& why) {
    errors << "error: " << why << " at frame " << engine.time().frameCount << "; no winner is reported\n";
    return kStuck;
  };
  for (int64_t n = 1; !story.ended; ++n) {
    engine.Frame(options.frameSeconds);
    // Each frame is due at a fixed time after the start, not a pause after the last one, so delays
    // do not add up: at 0.02 s a frame, frame 50 is due 1 s in. A late frame does not sleep, which
    // lets the run catch up.
    if (!options.maxSpeed) std::this_thread::sleep_until(wallStart + n * frame);
    // Leaves before the guards, so a match decided in this very frame is not reported as stuck.
    if (story.ended) break;
    const double now = engine.time().time;
    const Match* m = driver.match();
    // No round exists until the first side is decided, so this guard covers the opening roll,
    // counted in engine time.
    if (m && !m->round() && now > options.maxRollSeconds)
      return stuck("the dice did not decide the first side within " + JsonLine::Number(options.maxRollSeconds) + " s");
    // The clock runs from StartTurn until the turn completes, the round ends or the match is
    // aborted, so thinking and settling discs both count.
    if (story.inTurn && now - story.turnStart > options.maxTurnSeconds)
      return stuck("turn " + std::to_string(story.turns) + " did not settle within " +
                   JsonLine::Number(options.maxTurnSeconds) + " s");
    if (now > options.maxMatchSeconds)
      return stuck("the match was not decided within " + JsonLine::Number(options.maxMatchSeconds) + " s");
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  // The summary goes to `errors` so that `out` holds nothing but event lines.
  errors << "bot-vs-bot: " << story.turns << " turns, " << JsonLine::Number(engine.time().time) << " s simulated in "
         << JsonLine::Number(wall) << " s\n";
  // Leaving the loop only means that the match is over; one that ended in any other state has no
  // winner and must not count as done.
  if (story.endState != MatchController::State::Completed) {
    errors << "error: the match ended without a result (" << MatchController::StateName(story.endState) << ")\n";
    return kStuck;
  }
  return kDone;
}

}  // namespace dd
