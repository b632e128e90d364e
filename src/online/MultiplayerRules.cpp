/*
 * Stateless helpers for the online menu; stepping a room first repairs the stored selection, so a
 * stale index steps as if from room 0.
 */
#include "online/MultiplayerRules.h"

#include "progression/TimeTool.h"

namespace dd {

int32_t MultiplayerRules::StepRoom(int32_t selected, int32_t offset, int32_t roomCount) {
  if (roomCount <= 0) return 0;
  // Widened to 64 bits so that a large offset cannot overflow. With 5 rooms, 4 plus 1 gives 0, and
  // so does 4 plus 3: an overshoot lands on the end room, not on a remainder.
  const int64_t next = int64_t{ValidRoom(selected, roomCount)} + offset;
  if (next < 0) return roomCount - 1;
  if (next >= roomCount) return 0;
  return static_cast<int32_t>(next);
}

int32_t MultiplayerRules::ValidRoom(int32_t selected, int32_t roomCount) {
  return selected >= 0 && selected < roomCount ? selected : 0;
}

int32_t MultiplayerRules::GetType(MatchType type, int32_t index) { return static_cast<int32_t>(type) + 16 * index; }

const MultiplayerRules::FakePlayer* MultiplayerRules::FindFakePlayer(const std::vector<FakePlayer>& players,
                                                                     int32_t rank) {
  for (const FakePlayer& p : players) {
    if (rank >= p.rank.min && rank <= p.rank.max) return &p;
  }
  return players.empty() ? nullptr : &players.back();
}

bool MultiplayerRules::CooldownOver(const Clock& clock, const std::string& date, int32_t delayHours) {
  if (date.empty()) return true;
  return TimeTool::GetTimeSpan(clock, date).totalHours() >= delayHours;
}

}  // namespace dd
