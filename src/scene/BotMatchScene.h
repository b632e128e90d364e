#pragma once

namespace dd {

class BotMatchMode;
class Engine;
class GameController;
class Transform;
struct TableRig;

// Adds to the game scene the match against the bot of `--play bot`: the mode that
// plays a person against the bot, whose screens (under `uiRoot`, beside the menus),
// local driver and human side's templates are made when it wakes. With `startAtOnce`
// the first match begins at start.
struct BotMatchScene {
  int layout = 0;
  int rounds = 3;
  int checkers = 8;
  bool startAtOnce = false;
  Transform* uiRoot = nullptr;

  BotMatchMode& Build(Engine& engine, GameController& hub, const TableRig& table) const;
};

}  // namespace dd
