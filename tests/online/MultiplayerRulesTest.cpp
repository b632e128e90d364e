/*
 * Pins the results of static helpers used around online matches: stepping through rooms, numbering
 * room types, picking a fake opponent by rank and timing the bonus match. Each call gets what it
 * needs as arguments, so the tests share no state and need no order. Only the cooldown depends on
 * time, and a clock moved by hand lets the test land exactly on its edge.
 */
#include "online/MultiplayerRules.h"

#include <gtest/gtest.h>

#include "platform/engine/Clock.h"
#include "progression/TimeSpan.h"
#include "progression/TimeTool.h"

namespace dd {
namespace {

TEST(MultiplayerRules, TheRoomSelectorWrapsAtBothEnds) {
  const std::tuple<int32_t, int32_t, int32_t, int32_t> cases[] = {
      // selected, offset, rooms, expected
      {0, -1, 4, 3},  {3, 1, 4, 0}, {1, 1, 4, 2},
      {2, -1, 4, 1},  {9, 1, 4, 1},  // a stored selection outside the rooms steps from room 0
      {-2, -1, 4, 3}, {0, 1, 0, 0}, {0, 1, 1, 0},
  };
  // From -2 the step starts at room 0 and then wraps, so it ends in room 3 of 4. With 0 rooms the
  // result is still 0, which therefore does not prove that a room exists.
  for (auto [selected, offset, rooms, expected] : cases) {
    EXPECT_EQ(MultiplayerRules::StepRoom(selected, offset, rooms), expected)
        << selected << " " << offset << " of " << rooms;
  }
  EXPECT_EQ(MultiplayerRules::ValidRoom(7, 3), 0);
  EXPECT_EQ(MultiplayerRules::ValidRoom(2, 3), 2);
}

TEST(MultiplayerRules, RoomTypesKeepKindsRoomsAndStagesApart) {
  EXPECT_EQ(MultiplayerRules::GetType(MatchType::Money, 2), 32);
  EXPECT_EQ(MultiplayerRules::GetType(MatchType::Bonus, 0), 2);
  EXPECT_EQ(MultiplayerRules::GetType(MatchType::Tournament, 1), 19);
}

TEST(MultiplayerRules, TheFakeOpponentIsChosenByTheBandOfThePlayersRank) {
  const std::vector<MultiplayerRules::FakePlayer> players = {
      {{1, 5}, {0, 3}, "easy"},
      {{6, 10}, {2, 6}, "hard"},
  };
  // Both ends of a band belong to it: rank 5 still gets easy, rank 6 already gets hard.
  EXPECT_EQ(MultiplayerRules::FindFakePlayer(players, 7)->bot, "hard");
  EXPECT_EQ(MultiplayerRules::FindFakePlayer(players, 5)->bot, "easy");
  EXPECT_EQ(MultiplayerRules::FindFakePlayer(players, 6)->bot, "hard");
  EXPECT_EQ(MultiplayerRules::FindFakePlayer(players, 0)->bot, "hard");  // outside every band: the last
  // An empty list has no last entry to fall back on, so callers must expect null.
  EXPECT_EQ(MultiplayerRules::FindFakePlayer({}, 3), nullptr);
}

TEST(MultiplayerRules, TheBonusMatchOpensAfterItsDelayToTheMinute) {
  const int64_t tenOClock = 639'000'000'000'000'000;  // an instant of 2025
  FixedClock clock(tenOClock, 0);
  const std::string played = TimeTool::Now(clock);
  EXPECT_TRUE(MultiplayerRules::CooldownOver(clock, "", 24));
  EXPECT_FALSE(MultiplayerRules::CooldownOver(clock, played, 24));
  clock.Advance(TimeSpan::FromHours(23).ticks() + TimeSpan::FromMinutes(59).ticks());
  EXPECT_FALSE(MultiplayerRules::CooldownOver(clock, played, 24));
  // The two advances add up to exactly 24 hours, and the limit itself already counts as over.
  clock.Advance(TimeSpan::FromMinutes(1).ticks());
  EXPECT_TRUE(MultiplayerRules::CooldownOver(clock, played, 24));
  // The clock set back before the match: nothing elapsed, still locked.
  clock.Set(tenOClock - TimeSpan::FromHours(48).ticks());
  EXPECT_FALSE(MultiplayerRules::CooldownOver(clock, played, 24));
}

}  // namespace
}  // namespace dd
