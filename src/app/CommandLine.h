#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/IsoInstant.h"
#include "app/OnlineOptions.h"
#include "app/UiScript.h"

#include "app/WindowSize.h"

namespace dd {

// Everything the one program `discduel` accepts, parsed in one place.
struct CommandLine {
  enum class Command { Play, DataExport, DataImport, Help, Version, DemoShot, FindOpponent, Gallery, InstallUrlHandler };
  // What `--play` asks for instead of the menus.
  enum class PlayMode { Menus, Bot, BotVsBot, Fake, Online };

  Command command = Command::Play;
  bool headless = false;
  std::optional<int64_t> frames;     // run N frames, then quit through the normal path
  std::optional<std::string> dataDir;
  std::optional<uint64_t> seed;
  std::optional<std::string> screenshot;  // PNG of the last frame, windowed runs only
  std::optional<WindowSize> window;       // --window WxH: exactly this, not remembered
  std::string file;                  // data export target ("" = stdout) / import source
  PlayMode play = PlayMode::Menus;
  std::optional<int> layout;         // --layout N: the table layout (match type)
  std::optional<int> rounds;         // --rounds R: round wins that take the match
  std::optional<int> checkers;       // --checkers K: checkers per side
  bool maxSpeed = false;             // --speed max: fixed simulated frames, no wall clock
  bool realSpeed = false;            // --speed real: headless frames held to the wall clock
  bool naiveOpponent = false;        // --opponent naive: side 1 of bot-vs-bot plays naively
  bool demoTable = false;            // lay out both sides' checkers on the idle table
  std::optional<std::string> server;  // --server HOST:PORT: the room service to use
  bool migrate = false;              // data import: accept another data version
  std::vector<UiStep> uiSteps;       // --ui SCRIPT: the game driven by its buttons
  std::optional<IsoInstant> clock;   // --clock ISO-8601: where the game's clock starts
  bool host = false;                 // --play online --host: open a private room
  std::optional<std::string> join;   // --play online --join TEXT: the invitation to a room
  std::optional<int> level;          // --level N: the online level the host plays
  OnlineOptions online;              // --random, --autopilot and the fault rows of --play online
  std::optional<std::string> recordTurns;  // --record-turns DIR: each replayed turn kept as a file
  std::optional<std::string> replay;       // --replay FILE: a kept turn played back
  // --ads finish|skip|fail|never-ready: every advertisement answers so, with no person
  std::optional<std::string> ads;
  // --link URL: the link the game is opened with; handed to the game already running on
  // the same data folder when there is one
  std::optional<std::string> link;
  // --consent allow|deny|cancel|fail: every account question answers so, with no person
  std::optional<std::string> consent;
  // --share shared|cancel: every share offer ends so, its text on a `share` line
  std::optional<std::string> share;

  // Fills `out`, or returns a message for stderr (bad usage, exit code 2).
  static std::optional<std::string> Parse(int argc, const char* const* argv, CommandLine& out);
  static std::string Usage();
};

}  // namespace dd
