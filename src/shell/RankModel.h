#pragma once
#include <cstdint>

#include "shell/GameSettings.h"
#include "shell/Range.h"

namespace dd {

// The online rank of a player, read from the designer's experience table: which rank
// an amount of experience is, how far the result screen's bar moves after a match,
// and the leaderboard score. E(r) is table[r], or maxExperience past the table's end;
// table[r] is the experience at which rank r is left for rank r + 1.
//
// The table is designer data, so every figure is defined for any table: a step of
// zero or less width borrows the step before it (then 1), fractions stay in [0, 1),
// nothing reads a rank above maxValue, and no value is ever infinite or negative.
class RankModel {
 public:
  explicit RankModel(const GameSettings::Ranking& ranking) : ranking_(ranking) {}

  int32_t maxValue() const { return ranking_.maxValue; }

  // The smallest rank whose threshold the experience has not reached; maxValue when
  // it reached them all.
  int32_t GetRank(int32_t experience) const;
  // E(rank); 0 below rank 0.
  int32_t GetExperience(int32_t rank) const;
  // The bar of the result screen, from the start experience to the end: min is the
  // fraction of the start rank, max adds the ranks gained and the fraction of the
  // end rank. A player already at the top gets a full bar, (1, 1).
  Range::Float GetProgress(int32_t startExp, int32_t endExp) const;
  // The whole numbers the bar crosses, at most the ranks really gained.
  int32_t RanksPassed(int32_t startExp, int32_t endExp) const;
  // rank0 + passed, never above the top rank.
  int32_t ShownRank(int32_t rank0, int32_t passed) const;
  // The leaderboard score: within [rank, rank + 1) below the top, the top rank there.
  float GetScore(int32_t experience) const;

  // experience + gain without overflow and never below 0.
  static int32_t AddExperience(int32_t experience, int32_t gain);

 private:
  // E(rank + 1) - E(rank), the width a rank's fraction is divided by.
  double Width(int32_t rank) const;
  // (experience - from) / Width(rank), clamped to [0, 1).
  double Fraction(int32_t experience, int32_t from, int32_t rank) const;

  const GameSettings::Ranking& ranking_;
};

}  // namespace dd
