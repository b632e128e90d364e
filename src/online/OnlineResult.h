#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "online/OnlineMatchContext.h"
#include "progression/Reward.h"

namespace dd {

class GameSettings;

// What an ended online match pays and how its result screen looks, decided from the
// match's stored context alone. The rewards are credited once, when the result
// arrives, with the experience; the screen only shows them being taken.
class OnlineResult {
 public:
  // False for a context of no known type: a plain result, nothing paid.
  bool known = true;
  bool victory = false;
  // The result screen's title tag; empty for the screen's own victory/defeat title.
  std::string titleTag;
  std::vector<Reward> rewards;
  // The sum of the money rewards the screen names as the prize (a lost money match
  // names the prize it missed).
  int32_t prizeMoney = 0;
  int32_t experienceGain = 0;
  bool prizeSound = false;
  bool confetti = false;
  // The tournament was won by this match.
  bool tournamentWon = false;

  // `tournamentDecided`: the bracket answered that this win decided the tournament.
  static OnlineResult Decide(const OnlineMatchContext& match, bool won, bool tournamentDecided,
                             const GameSettings& settings);

  static int32_t MoneyOf(const std::vector<Reward>& rewards);
  // The sum of the rewards of one kind, clamped to [0, INT32_MAX].
  static int32_t CountOf(const std::vector<Reward>& rewards, Reward::Type type);
};

}  // namespace dd
