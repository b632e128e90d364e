/*
 * Turns a finished match's context and its win or loss into experience, rewards and cues for the
 * result screen. Decide sets the experience first, then each match type adds what it pays.
 */
#include "online/OnlineResult.h"

#include <algorithm>
#include <climits>

#include "shell/GameSettings.h"

namespace dd {

int32_t OnlineResult::MoneyOf(const std::vector<Reward>& rewards) { return CountOf(rewards, Reward::Type::Money); }

int32_t OnlineResult::CountOf(const std::vector<Reward>& rewards, Reward::Type type) {
  // Summed in 64 bits so that large counts cannot wrap: two of 2,000,000,000 make 4,000,000,000,
  // which is returned as INT32_MAX. A negative sum becomes 0.
  int64_t sum = 0;
  for (const Reward& r : rewards) {
    if (r.type == type) sum += r.count;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX));
}

OnlineResult OnlineResult::Decide(const OnlineMatchContext& match, bool won, bool tournamentDecided,
                                  const GameSettings& settings) {
  const auto& multiplayer = settings.multiplayer;
  OnlineResult result;
  result.victory = won;
  result.experienceGain = won ? multiplayer.winExp : multiplayer.lossExp;
  switch (match.type) {
    case MatchType::Money: {
      const auto& rooms = multiplayer.rooms;
      // A room index outside the settings gives no prize and no rewards, but the experience set
      // above stays.
      if (match.room < 0 || static_cast<size_t>(match.room) >= rooms.size()) break;
      const auto& prize = rooms[static_cast<size_t>(match.room)].rewards;
      result.prizeMoney = MoneyOf(prize);
      if (won) {
        result.rewards = prize;
        result.prizeSound = true;
      }
      break;
    }
    case MatchType::Friend:
      break;
    case MatchType::Bonus:
      result.titleTag = "Complete";
      result.rewards = won ? multiplayer.bonus.winRewards : multiplayer.bonus.lossRewards;
      result.prizeMoney = MoneyOf(result.rewards);
      result.prizeSound = true;
      break;
    case MatchType::Tournament:
      // A win that leaves the tournament undecided pays experience only.
      if (won && tournamentDecided) {
        result.tournamentWon = true;
        result.rewards = settings.tournament.rewards;
        result.prizeMoney = MoneyOf(result.rewards);
        result.prizeSound = true;
        result.confetti = true;
      }
      break;
    default:
      // The enum can hold a number that names no type; the experience set above is then taken
      // back.
      result.known = false;
      result.experienceGain = 0;
      break;
  }
  return result;
}

}  // namespace dd
