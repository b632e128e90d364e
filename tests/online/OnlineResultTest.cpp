/*
 * Checks how the end of an online match turns into rewards, experience and presentation. A small
 * set of settings with distinct amounts is passed to OnlineResult::Decide together with match
 * type, outcome and whether the tournament is decided, so a wrong source for a prize shows in the
 * numbers. Further tests cover an unknown type and the summing of money.
 */
#include "online/OnlineResult.h"

#include <gtest/gtest.h>

#include "shell/GameSettings.h"

namespace dd {
namespace {

GameSettings Settings() {
  GameSettings s;
  s.multiplayer.winExp = 30;
  s.multiplayer.lossExp = 10;
  GameSettings::Multiplayer::Room cheap, dear;
  cheap.bet = 100;
  cheap.rewards = {{Reward::Type::Money, 180}, {Reward::Type::Star, 1}};
  dear.bet = 1000;
  // Two money rewards, so the expected prize of 1800 is only reached by adding up 1500 and 300.
  dear.rewards = {{Reward::Type::Money, 1500}, {Reward::Type::Money, 300}};
  s.multiplayer.rooms = {cheap, dear};
  s.multiplayer.bonus.winRewards = {{Reward::Type::Money, 200}};
  s.multiplayer.bonus.lossRewards = {{Reward::Type::Booster, 1}};
  s.tournament.rewards = {{Reward::Type::Money, 3000}, {Reward::Type::Booster, 3}};
  return s;
}

// The room matters to the money cases, where it is an index into the two rooms above; the other
// types leave it at 0.
OnlineMatchContext Match(MatchType type, int32_t room = 0) {
  OnlineMatchContext m;
  m.type = type;
  m.room = room;
  return m;
}

TEST(OnlineResult, EachTypePaysWhatItsRulesSay) {
  const GameSettings settings = Settings();
  struct Case {
    const char* what;
    OnlineMatchContext match;
    // decided separates a tournament stage from the whole tournament: winning with false pays
    // nothing, winning with true pays the 3000 and the boosters.
    bool won, decided;
    std::vector<Reward> rewards;
    // prizeMoney is not always what is paid: a lost money match names the missed 180 with no
    // rewards. A lost bonus match pays a booster, which is not money, so it stays 0.
    int32_t prizeMoney, gain;
    const char* title;
    bool prizeSound, confetti;
  };
  // Room 5 lies beyond the two rooms, so the win pays nothing, yet it still earns the 30
  // experience.
  const Case cases[] = {
      {"money won", Match(MatchType::Money, 1), true, false, settings.multiplayer.rooms[1].rewards, 1800, 30, "", true,
       false},
      {"money lost: the missed prize named, nothing paid",
       Match(MatchType::Money, 0),
       false,
       false,
       {},
       180,
       10,
       "",
       false,
       false},
      {"money in a room that is gone", Match(MatchType::Money, 5), true, false, {}, 0, 30, "", false, false},
      {"friend won", Match(MatchType::Friend), true, false, {}, 0, 30, "", false, false},
      {"bonus won", Match(MatchType::Bonus), true, false, settings.multiplayer.bonus.winRewards, 200, 30, "Complete",
       true, false},
      {"bonus lost still pays its loss rewards", Match(MatchType::Bonus), false, false,
       settings.multiplayer.bonus.lossRewards, 0, 10, "Complete", true, false},
      {"tournament stage won", Match(MatchType::Tournament), true, false, {}, 0, 30, "", false, false},
      {"tournament won", Match(MatchType::Tournament), true, true, settings.tournament.rewards, 3000, 30, "", true,
       true},
      {"tournament lost", Match(MatchType::Tournament), false, true, {}, 0, 10, "", false, false},
  };
  for (const Case& c : cases) {
    const OnlineResult r = OnlineResult::Decide(c.match, c.won, c.decided, settings);
    EXPECT_TRUE(r.known) << c.what;
    EXPECT_EQ(r.victory, c.won) << c.what;
    EXPECT_EQ(r.rewards, c.rewards) << c.what;
    EXPECT_EQ(r.prizeMoney, c.prizeMoney) << c.what;
    EXPECT_EQ(r.experienceGain, c.gain) << c.what;
    EXPECT_EQ(r.titleTag, c.title) << c.what;
    EXPECT_EQ(r.prizeSound, c.prizeSound) << c.what;
    EXPECT_EQ(r.confetti, c.confetti) << c.what;
  }
}

TEST(OnlineResult, AnUnknownTypePaysNothingAndGainsNoExperience) {
  OnlineMatchContext strange;
  // A value outside the known types, as a cast allows. Even with a win, known stays false and no
  // experience is given.
  strange.type = static_cast<MatchType>(9);
  const OnlineResult r = OnlineResult::Decide(strange, true, false, Settings());
  EXPECT_FALSE(r.known);
  EXPECT_TRUE(r.rewards.empty());
  EXPECT_EQ(r.experienceGain, 0);
}

TEST(OnlineResult, ThePrizeMoneySaturates) {
  // Adding 5 to the largest int32_t would overflow, so the sum stops at that maximum. Rewards
  // other than money add nothing to it.
  EXPECT_EQ(OnlineResult::MoneyOf({{Reward::Type::Money, INT32_MAX}, {Reward::Type::Money, 5}}), INT32_MAX);
  EXPECT_EQ(OnlineResult::MoneyOf({{Reward::Type::Star, 5}}), 0);
}

}  // namespace
}  // namespace dd
