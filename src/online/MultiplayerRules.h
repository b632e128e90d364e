#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "online/OnlineMatchContext.h"
#include "shell/Range.h"

namespace dd {

class Clock;

// The small rules of the online menu, kept apart from its screens so they are
// checked on their own: the room selector, the bonus match's cooldown, the room type
// players meet by and the fake opponent chosen by rank.
class MultiplayerRules {
 public:
  // A bot that poses as an online opponent for one band of player ranks.
  struct FakePlayer {
    // Player ranks this entry serves (both ends), and the shown opponent's rank.
    Range::Int rank;
    // The fake opponent's skin is drawn from here (both ends).
    Range::Int skin;
    // The bot kind that plays it.
    std::string bot;
  };

  // The selected room stepped by offset, wrapping at both ends; 0 with no rooms.
  static int32_t StepRoom(int32_t selected, int32_t offset, int32_t roomCount);
  // A stored selection outside the rooms reads as room 0.
  static int32_t ValidRoom(int32_t selected, int32_t roomCount);

  // type + 16 x index: players meet only players of the same kind, room or stage.
  static int32_t GetType(MatchType type, int32_t index);

  // The first entry whose rank band holds `rank`, else the last; null with none.
  static const FakePlayer* FindFakePlayer(const std::vector<FakePlayer>& players, int32_t rank);

  // A cooldown from a stored date (the bonus match's, the decided tournament's): over
  // with no date, or once `delayHours` passed since it (a clock set back waits on).
  static bool CooldownOver(const Clock& clock, const std::string& date, int32_t delayHours);
};

}  // namespace dd
