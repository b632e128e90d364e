#pragma once
#include <vector>

#include "match/RoundDriver.h"
#include "platform/engine/Ref.h"

namespace dd {

class DiceController;

// The driver of a match played on one device (challenges, custom games, the bot
// matches): the shared round and turn cycle with every local choice made. The menu
// pauses the game and may offer restart; the menu button shows from Init until the
// match is decided; the dice decide the first side when the mode does not; the round
// wins the configuration asks for decide the match; a shot's motion is not capped.
// The pause menu's screen is not part of it: the screen shows itself on onPauseMenu
// and answers with OnPauseCommand.
class SingleMatchController : public RoundDriver {
 public:
  Ref<DiceController> diceController;  // decides the first side when the mode does not

  SingleMatchController();

  // Prepares and starts a match between the two sides of `players` (index = side id).
  // With startPlayer below 0 the dice decide who begins. A configuration the driver
  // cannot play (not two sides, no table, no checker template) is refused with a log
  // line and reported to `callback` as Aborted.
  void Init(const Config& config, Ref<Playground> playground, Callback callback, Players players,
            MatchObserver* observer = nullptr, int startPlayer = -1, bool restartable = false);

  // The side the dice give the first turn: the first index holding the largest
  // result; fewer than two results give side 0.
  static int FirstSide(const std::vector<int>& results);

 protected:
  void NextTurn() override;

 private:
  void StartMatch(int startPlayer);
};

}  // namespace dd
