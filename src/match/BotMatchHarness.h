#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>

#include "match/BotDesign.h"

#include "shell/GameSettings.h"
#include "table/CheckerTemplate.h"
#include "table/PlaygroundDesign.h"

namespace dd {

class BotController;
class Engine;
class Log;
class Playground;

// A whole bot-against-bot match without a window: its own engine, physics and table,
// two separate bots, a local driver, stepped with a fixed simulated frame. Every event
// goes to `jsonLines` as one JSON object a line ("event", "frame", ...); human
// messages go to `errors`. The same options and seed give byte-identical lines.
class BotMatchHarness {
 public:
  // Who plays side 1 against the bot on side 0.
  enum class Opponent { Bot, Naive };

  struct Options {
    Opponent opponent = Opponent::Bot;
    int layout = 0;
    int rounds = 3;    // round wins that decide the match
    int checkers = 8;  // per side
    uint64_t seed = 1;
    bool maxSpeed = true;              // false: frames are paced by the wall clock
    float frameSeconds = 1.0f / 30.0f;  // simulated duration of one frame
    float timeLimit = 10.0f;           // seconds a side has for a turn
    // Guards that end a stuck run with an error instead of a hang (simulated seconds).
    float maxRollSeconds = 60.0f;   // the dice deciding the first side
    float maxTurnSeconds = 90.0f;   // from a turn's start until its motion settled
    float maxMatchSeconds = 3600.0f;
    std::string assetsDir;  // empty: the game's assets folder
  };

  // Exit codes as the command line reports them.
  static constexpr int kDone = 0;
  static constexpr int kStuck = 1;
  static constexpr int kBadInput = 2;

  // The designer data a match is played with.
  struct Assets {
    GameSettings settings;
    CheckerTemplate::Design checker;
    PlaygroundDesign table;
    BotDesign bot;
  };

  static int Run(const Options& options, std::ostream& jsonLines, std::ostream& errors);

  // settings.json, checker.json and layouts.json of `dir`; problems go to the log and
  // keep the built-in values.
  static Assets LoadAssets(const std::string& dir, const Log& log);
  // The table the harness plays on, with the checker template, a die template and the
  // touch router in place; also used by tests to build positions.
  static Playground& BuildTable(Engine& engine, const PlaygroundDesign& design, const CheckerTemplate::Design& checker);
  // The headless bot's tuning: thinking delay, distance-to-power curve and errors.
  static void ConfigureBot(BotController& bot);
  // Why the options cannot be played on `table` (layout, checkers, rounds), or empty.
  static std::string CheckOptions(const Options& options, Playground& table, float checkerRadius);
};

using BotMatchOptions = BotMatchHarness::Options;

// The command line's entry: see BotMatchHarness::Run.
inline int RunBotVsBot(const BotMatchOptions& options, std::ostream& jsonLines, std::ostream& errors) {
  return BotMatchHarness::Run(options, jsonLines, errors);
}

}  // namespace dd
