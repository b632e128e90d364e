/*
 * Plays one online-style match between two bots, stepping the engine by a fixed frame time until
 * the driver reports an end. Story hears of the match both as its observer and through the
 * driver's events, and writes each happening to `out` as a JSON line, while log lines and errors
 * go to `errors`. Run returns kBadInput for options that cannot be played, kStuck for a match that
 * overran or ended without a result, and kDone otherwise.
 */
#include "online/FakeMatchHarness.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <sstream>
#include <vector>

#include "audio_text/SoundSetup.h"
#include "match/BotController.h"
#include "match/BotDesign.h"
#include "match/BotMatchHarness.h"
#include "match/MatchObserver.h"
#include "match/Player.h"
#include "online/FakeMatchController.h"
#include "online/FakeMatchControllerSetup.h"
#include "platform/audio/AudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/math/JsonLine.h"
#include "platform/physics/PhysicsWorld.h"
#include "shell/AssetPaths.h"
#include "table/Checker.h"
#include "table/Playground.h"

namespace dd {
namespace {

// Poses in integer thousandths, so the same poses give the same hash on any machine.
class PoseHash {
 public:
  void Add(int64_t v) { hash_.Add(v); }
  // Rounds to the nearest thousandth: 1.2344 is hashed as 1234 and 1.2346 as 1235.
  void Add(float v) { hash_.Add(static_cast<int64_t>(std::llround(static_cast<double>(v) * 1000.0))); }
  uint64_t value() const { return hash_.value(); }

 private:
  Fnv1a64 hash_;
};

// Follows the match as the multiplayer flow would and writes its story.
class Story : public MatchObserver {
 public:
  Story(Engine& engine, FakeMatchController& driver, std::ostream& out) : engine_(engine), driver_(driver), out_(out) {}

  // FirstRound goes first so that match_start precedes the first turn_start. The turn number runs
  // on across rounds, as nothing resets it.
  void StartTurn(Player& player) override {
    FirstRound();
    const Match::Round* round = driver_.match() ? driver_.match()->round() : nullptr;
    Line("turn_start").Int("turn", ++turns).Int("round", round ? round->id : 0).Int("side", player.id).WriteTo(out_);
  }
  void FinishTurn(Checker&) override {}
  void RoundComplete(const Match::Round& round) override { RoundEnd(round); }
  // Writes round_end for the match's current round; a match that has no round writes none.
  void MatchComplete(const Match& m) override {
    if (const Match::Round* round = m.round()) RoundEnd(*round);
  }
  void MatchAbort(const Match&) override {}

  void Ready(int level, int side, int checkers) {
    Line("match_ready")
        .Int("level", level)
        .Text("driver", "fake")
        .Int("side", side)
        .Int("checkers", checkers)
        .WriteTo(out_);
  }
  void Shot(int side, int checker, Vector3 v) {
    Line("shot").Int("side", side).Int("checker", checker).Vec("vector", v).WriteTo(out_);
  }
  // Writes match_start once. While there is no match or round yet it returns without setting
  // started_, so a later call can still write the line.
  void FirstRound() {
    const Match::Round* round = driver_.match() ? driver_.match()->round() : nullptr;
    if (started_ || !round) return;
    started_ = true;
    Line("match_start").Int("first", round->start).WriteTo(out_);
  }
  void Removed(Checker& c) { Line("checker_removed").Int("side", c.type()).Int("checker", c.id).WriteTo(out_); }
  // Runs from onTurnEnded, before the turn's outcome is applied, so the poses are those the turn
  // left behind. Checkers out of the game are hashed too, with their flag as 0, but not counted.
  // The hash depends on the order of elements() and of the values added, so changing either
  // changes the hashes of otherwise equal runs.
  void TurnEnd() {
    int inPlay[Match::sides] = {0, 0};
    PoseHash hash;
    for (const Ref<Checker>& ref : driver_.table().elements()) {
      const Checker* c = ref.get();
      if (!c) continue;
      // The range check on type keeps the index inside the two counters.
      if (c->inGame() && c->type() >= 0 && c->type() < Match::sides) ++inPlay[c->type()];
      const Vector3 p = c->transform().position();
      const Quaternion q = c->transform().rotation();
      for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) hash.Add(v);
      hash.Add(static_cast<int64_t>(c->inGame()));
    }
    Line("turn_end").Int("turn", turns).Pair("checkers", inPlay[0], inPlay[1]).Hex("hash", hash.value()).WriteTo(out_);
  }
  // Setting ended is what stops the loop in Run. A match without a round reports a draw as its
  // winner. The message is Victory only for a completed match won by the local side: with local
  // side 1, winner 1 gives Victory when completed, but Loss in any other state, and a draw gives
  // Loss as well.
  void End(MatchController::State state, const Match& m) {
    ended = true;
    endState = state;
    JsonLine line = Line("match_end");
    line.Text("state", MatchController::StateName(state));
    const Match::Round* last = m.round();
    const int winner = last ? last->winner() : Match::Round::draw;
    line.Int("winner", winner);
    line.Text("message", state == MatchController::State::Completed && winner == driver_.id() ? "Victory" : "Loss");
    line.Int("rounds", static_cast<int64_t>(m.rounds.size())).WriteTo(out_);
  }

  bool ended = false;
  int turns = 0;
  MatchController::State endState = MatchController::State::Aborted;

 private:
  JsonLine Line(const char* event) { return JsonLine(event, engine_.time().frameCount); }
  void RoundEnd(const Match::Round& round) {
    Line("round_end")
        .Int("round", round.id)
        .Int("winner", round.winner())
        .Int("checkers", round.checkers)
        .WriteTo(out_);
  }

  Engine& engine_;
  FakeMatchController& driver_;
  std::ostream& out_;
  bool started_ = false;
};

}  // namespace

int FakeMatchHarness::Run(const Options& options, std::ostream& out, std::ostream& errors) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(options.frameSeconds > 0.0f && options.frameSeconds <= 1.0f)) {
    errors << "error: frame duration " << JsonLine::Number(options.frameSeconds)
           << ": must be above 0 and at most 1 second\n";
    return kBadInput;
  }
  // Declared before the engine so that it is destroyed after it, since InstallSound hands this
  // device to the engine.
  auto audio = AudioDevice::Open(false, [](const std::string&) {});
  Engine engine(Engine::Options{.seed = options.seed, .logSink = [&errors](Log::Level level, const std::string& line) {
                                  const char* tag = level == Log::Level::Error     ? "error"
                                                    : level == Log::Level::Warning ? "warning"
                                                                                   : "info";
                                  errors << "log " << tag << ": " << line << "\n";
                                }});
  PhysicsWorld::Settings physics;
  physics.contactDistance = 0.02f;  // as the bot-vs-bot harness plays
  PhysicsWorld::Install(engine, physics);
  InstallSound(engine, *audio);
  const std::string assets = options.assetsDir.empty() ? AssetsPath() : options.assetsDir;
  const BotMatchHarness::Assets data = BotMatchHarness::LoadAssets(assets, engine.log());
  Playground& table = BotMatchHarness::BuildTable(engine, data.table, data.checker);

  const GameSettings::Multiplayer& online = data.settings.multiplayer;
  BotMatchOptions check;
  check.layout = options.layout;
  check.rounds = 1;
  check.checkers = options.checkers.value_or(online.GetCheckers(options.layout, &engine.log()));
  // The default count replaces only a missing setting: if the settings give 0 for this layout, the
  // default is used, but a 0 asked for in the options stays 0 and goes to CheckOptions as it is.
  if (check.checkers < 1 && !options.checkers) check.checkers = BotMatchOptions{}.checkers;
  check.timeLimit = online.timeLimit;
  if (std::string problem = BotMatchHarness::CheckOptions(check, table, data.checker.radius); !problem.empty()) {
    errors << "error: " << problem << "\n";
    return kBadInput;
  }

  MatchController::Config config;
  config.force = data.settings.force;
  config.type = options.layout;
  config.checkers = check.checkers;
  config.rounds = 1;
  config.timeLimit = online.timeLimit;
  config.startDelay = online.startDelay;

  FakeMatchController& driver = FakeMatchControllerSetup::Build(engine);
  // The subscriptions and the finish callback below hold references to story, so it has to outlive
  // every frame the engine runs.
  Story story(engine, driver, out);
  FakeMatchController::Players players;
  // Both sides get a bot, the local one included, so the match needs no input. Each bot is given
  // the same Player the driver receives for that side.
  for (int side = 0; side < Match::sides; ++side) {
    players.push_back(std::make_shared<Player>(side, side));
    auto& bot = engine.CreateGameObject("Side " + std::to_string(side)).AddComponent<BotController>();
    data.bot.Apply(bot);
    bot.Init(players.back());
  }
  driver.onCheckerRemoved.Subscribe([&story](Checker& c) { story.Removed(c); });
  driver.onShotTaken.Subscribe([&story](int side, int checker, Vector3 v) { story.Shot(side, checker, v); });
  driver.onTurnEnded.Subscribe([&story] { story.TurnEnd(); });

  // The roles a room would have given: the local side drawn at random.
  const int local = engine.random().Range(0, Match::sides);
  // Written after the subscriptions are made and before Init, so match_ready comes ahead of
  // whatever Init sets off.
  story.Ready(options.layout, local, config.checkers);
  driver.Init(
      local, config, &table, [&story](MatchController::State s, const Match& m) { story.End(s, m); }, players, &story);

  while (!story.ended) {
    engine.Frame(options.frameSeconds);
    // The limit is measured in engine time, not real time: at 0.02 s a frame, a limit of 60 s
    // allows about 3000 frames. It is checked after each frame, so a match that ends in the very
    // frame that passes the limit still returns kStuck.
    if (engine.time().time > options.maxMatchSeconds) {
      errors << "error: the match was not decided within " << JsonLine::Number(options.maxMatchSeconds)
             << " s at frame " << engine.time().frameCount << "\n";
      return kStuck;
    }
  }
  errors << "fake: " << story.turns << " turns, " << JsonLine::Number(engine.time().time) << " s simulated\n";
  // An end without a completed match, such as a configuration the driver refused, also counts as
  // kStuck, after the summary line has been written.
  if (story.endState != MatchController::State::Completed) {
    errors << "error: the match ended without a result (" << MatchController::StateName(story.endState) << ")\n";
    return kStuck;
  }
  return kDone;
}

}  // namespace dd
