/*
 * Converts experience points into ranks, progress-bar spans and a fractional score, using the
 * ranking table. Entry i is the experience at which rank i ends, and GetRank and GetExperience
 * read it in opposite directions; the other queries build on these two. The table is expected to
 * rise strictly and hold maxValue entries.
 */
#include "shell/RankModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dd {
namespace {

// The largest double below 1, so that a fraction never reads as the next whole rank.
constexpr double kBelowOne = 1.0 - std::numeric_limits<double>::epsilon() / 2;

}  // namespace

// With the table 100, 200, 300 and maxValue 3, experience 99 is rank 0, 100 is rank 1 and 300 is
// rank 3.
int32_t RankModel::GetRank(int32_t experience) const {
  const auto& table = ranking_.table;
  for (size_t i = 0; i < table.size(); ++i) {
    if (experience < table[i]) return static_cast<int32_t>(i);
  }
  return std::max(ranking_.maxValue, 0);
}

int32_t RankModel::GetExperience(int32_t rank) const {
  if (rank < 0) return 0;
  const auto& table = ranking_.table;
  if (static_cast<size_t>(rank) < table.size()) return table[static_cast<size_t>(rank)];
  return ranking_.maxExperience;
}

double RankModel::Width(int32_t rank) const {
  const double next = double(GetExperience(rank + 1)) - double(GetExperience(rank));
  // Past the table's end the difference can be 0, so the step before is used, then 1; the divisor
  // is therefore always above 0.
  if (next > 0) return next;
  const double previous = double(GetExperience(rank)) - double(GetExperience(rank - 1));
  return previous > 0 ? previous : 1.0;
}

double RankModel::Fraction(int32_t experience, int32_t from, int32_t rank) const {
  const double fraction = (double(experience) - double(from)) / Width(rank);
  if (!std::isfinite(fraction)) return 0.0;
  return std::clamp(fraction, 0.0, kBelowOne);
}

Range::Float RankModel::GetProgress(int32_t startExp, int32_t endExp) const {
  const int32_t top = ranking_.maxValue;
  const int32_t a = GetRank(startExp);
  if (a >= top) return {1.0f, 1.0f};
  // Lost experience never moves the bar back a rank.
  const int32_t b = std::max(GetRank(endExp), a);
  const double min = Fraction(startExp, GetExperience(a - 1), a);
  const double whole = double(b) - double(a);
  // In the table above, 50 to 175 gives 0.5 to 1.75; reaching the top fills one more whole bar.
  const double max = b < top ? whole + Fraction(endExp, GetExperience(b - 1), b) : whole + 1.0;
  return {static_cast<float>(min), static_cast<float>(std::max(max, min))};
}

int32_t RankModel::RanksPassed(int32_t startExp, int32_t endExp) const {
  const int32_t a = GetRank(startExp);
  const int32_t b = GetRank(endExp);
  if (a >= ranking_.maxValue || b <= a) return 0;
  const Range::Float bar = GetProgress(startExp, endExp);
  // The bar raises the label each time it crosses a whole number on its way.
  const auto passed = static_cast<int32_t>(std::floor(double(bar.max)) - std::floor(double(bar.min)));
  // From 50 to 300 the bar spans 0.5 to 4, crossing four whole numbers for three ranks, hence the
  // upper limit.
  return std::clamp(passed, 0, b - a);
}

int32_t RankModel::ShownRank(int32_t rank0, int32_t passed) const {
  const int32_t top = std::max(ranking_.maxValue, 0);
  return std::clamp(rank0 + std::max(passed, 0), 0, top);
}

float RankModel::GetScore(int32_t experience) const {
  const int32_t a = GetRank(std::max(experience, 0));
  if (a >= ranking_.maxValue) return static_cast<float>(std::max(a, 0));
  // Measured back from the rank's end, hence the added 1: experience 50 gives (50 - 100) / 100 + 0
  // + 1 = 0.5.
  double score = (double(experience) - double(GetExperience(a))) / Width(a) + double(a) + 1.0;
  if (!std::isfinite(score)) score = a;
  // A float holds the rank's lower end exactly; the upper end is kept strictly out.
  const float low = static_cast<float>(a);
  const float high = std::nextafter(static_cast<float>(a + 1), low);
  return std::clamp(static_cast<float>(score), low, high);
}

int32_t RankModel::AddExperience(int32_t experience, int32_t gain) {
  // Summed in 64 bits, so a large gain stops at INT32_MAX instead of overflowing, and a loss stops
  // at 0.
  const int64_t sum = int64_t{std::max(experience, 0)} + int64_t{gain};
  return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace dd
