#pragma once
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "online/TurnRecord.h"
#include "scene/CustomGameDesign.h"
#include "scene/SceneConfig.h"

namespace dd {

class Engine;
class GameSettings;

// Composes the game in code, where a designer would drag references in an editor:
// registers the application's templates and the two scenes (0: start-up, 1: game)
// and wires every reference of the game scene. `settings` must outlive the engine.
// How this run was asked to start, beside the designer's values.
struct LaunchOptions {
  bool demoTable = false;  // both sides' checkers on the idle table
  bool playBot = false;    // a person against the bot at once, match after match
  bool playFake = false;   // a person against a bot shown as an online opponent
  // A person against whoever joins a private room (or the room of `onlineJoin`).
  bool playOnline = false;
  std::optional<std::string> onlineJoin;
  int onlineLevel = 0;
  std::string onlineVersion;            // what the room service pairs clients by
  std::ostream* onlineLines = nullptr;  // where room_ready and the match's lines go
  // Machine mode: where the multiplayer menu's searches, stakes and results are told.
  std::ostream* machineLines = nullptr;
  // Headless: the bot plays the person's side of the menus' online matches.
  bool autopilot = false;
  // Gives the engine its room service; called before the menu's first online search
  // (starting this machine's own service takes a moment nobody should wait for at start).
  std::function<void(Engine&)> installRoomService;
  int layout = 0;
  int rounds = 3;
  int checkers = 8;
  // A kept turn played again and again on the table instead of the menus (--replay).
  std::optional<TurnRecord> keptTurn;
  // The designer's custom game (assets/customgame.json), checked by whoever loaded it.
  CustomGameDesign customGame;
  // Machine mode: where the game's own JSON lines go (links); none: silent.
  std::ostream* jsonLines = nullptr;
};

void RegisterGameScenes(Engine& engine, const SceneConfig& config, const GameSettings& settings,
                        const LaunchOptions& launch = {});

}  // namespace dd
