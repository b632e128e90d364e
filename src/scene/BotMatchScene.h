#pragma once

namespace dd {

class BotMatchMode;
class Engine;
class GameController;
struct TableRig;

// Adds to the game scene what `--play bot` needs: the in-match screens and the result
// screen, the local driver with its turn timer and dice, the human side's templates
// and the mode that plays a person against the bot.
struct BotMatchScene {
  int layout = 0;
  int rounds = 3;
  int checkers = 8;

  void Build(Engine& engine, GameController& hub, const TableRig& table) const;
  // The mode's own objects: screens, driver, dice and the human side's templates.
  static void BuildMatch(Engine& engine, BotMatchMode& mode);
};

}  // namespace dd
