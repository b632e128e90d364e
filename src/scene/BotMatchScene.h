#pragma once

namespace dd {

class BotMatchMode;
class Engine;
class GameController;
class Transform;
struct TableRig;

// Adds to the game scene the match against the bot: the in-match screens and the
// result screen (under `uiRoot`, beside the menus), the local driver with its turn
// timer and dice, the human side's templates and the mode that plays a person against
// the bot. With `startAtOnce` (`--play bot`) the first match begins at start.
struct BotMatchScene {
  int layout = 0;
  int rounds = 3;
  int checkers = 8;
  bool startAtOnce = false;
  Transform* uiRoot = nullptr;

  BotMatchMode& Build(Engine& engine, GameController& hub, const TableRig& table) const;
  // The mode's own objects: screens, driver, dice and the human side's templates.
  static void BuildMatch(Engine& engine, BotMatchMode& mode);
};

}  // namespace dd
