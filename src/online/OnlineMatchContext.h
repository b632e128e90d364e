#pragma once
#include <cstdint>

namespace dd {

// The four kinds of online match; the numbers are part of the room type that players
// meet by, so they never change.
enum class MatchType : int32_t { Money = 0, Friend = 1, Bonus = 2, Tournament = 3 };

// What a started online match was, fixed when it starts: the result reads only
// this, never the live menu state the player may have changed since.
struct OnlineMatchContext {
  MatchType type = MatchType::Money;
  // The money room of a money match.
  int32_t room = 0;
  // The stake taken from each player; 0 for every type but money.
  int32_t bet = 0;
  // The tournament stage handed out for this match.
  int32_t stage = 0;
  int32_t level = 0;
  // Played against a bot posing as an online opponent.
  bool fake = false;
  // This device's side (player index) in the match.
  int32_t side = 0;
};

}  // namespace dd
