/*
 * Answers the game's questions about the designer's numbers: a random level, the grade for a
 * score, the challenges a gain opens. The lookups read the loaded lists without changing them, and
 * an index or list that yields nothing gives a fallback value, in several cases with a warning on
 * the optional log. CalculateRankingTable is the one that rewrites settings, replacing the ranking
 * table. Reading the JSON is left to GameSettingsLoader.
 */
#include "shell/GameSettings.h"

#include <cmath>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/math/Mathf.h"
#include "shell/GameSettingsLoader.h"

namespace dd {

namespace {

void Report(const Log* log, const std::string& line) {
  // A null log makes the warning silent; the caller still returns its fallback.
  if (log) log->Warning(line);
}

// A uniformly drawn element; 0 for an empty list, which would otherwise index nothing.
int32_t RandomElement(const std::vector<int32_t>& values, Random& random, const Log* log,
                      const char* owner) {
  if (values.empty()) {
    Report(log, std::string("settings: ") + owner + " has no levels, using level 0");
    return 0;
  }
  // Relies on Range leaving out its upper bound, since size() itself is not a valid index.
  return values[static_cast<size_t>(random.Range(0, static_cast<int>(values.size())))];
}

// More ranks than this is a typing error, not a design; it would also ask for an
// arbitrarily large table.
constexpr int32_t kMaxRanks = 100000;

}  // namespace

float GameSettings::Force::Evaluate(float t) const { return curve.Evaluate(t) * multiplier; }

int32_t GameSettings::Multiplayer::Room::randomLevel(Random& random, const Log* log) const {
  return RandomElement(levels, random, log, "a multiplayer room");
}

int32_t GameSettings::Multiplayer::Invite::randomLevel(Random& random, const Log* log) const {
  return RandomElement(levels, random, log, "multiplayer.invite");
}

int32_t GameSettings::Multiplayer::GetCheckers(int32_t level, const Log* log) const {
  if (level < 0 || static_cast<size_t>(level) >= checkers.size()) {
    Report(log, "settings: multiplayer.checkers has no entry for level " + std::to_string(level) +
                    ", using 0 checkers");
    return 0;
  }
  return checkers[static_cast<size_t>(level)];
}

int32_t GameSettings::Tournament::Stage::randomLevel(Random& random, const Log* log) const {
  return RandomElement(levels, random, log, "a tournament stage");
}

int32_t GameSettings::Tournament::GetLevel(int32_t stage, Random& random, const Log* log) const {
  if (stage < 0) {
    Report(log, "settings: tournament stage " + std::to_string(stage) + " is negative, using level 0");
    return 0;
  }
  if (static_cast<size_t>(stage) < stages.size()) {
    return stages[static_cast<size_t>(stage)].randomLevel(random, log);
  }
  // With three stages, stage 2 draws from the last entry, and so does stage 5.
  if (!stages.empty()) return stages.back().randomLevel(random, log);
  return 0;
}

float GameSettings::Challenges::multiplier() const { return static_cast<float>(pointsTable.size()); }

int32_t GameSettings::Challenges::GetResult(int32_t points, float& progress) const {
  int32_t grade = 0;
  for (int32_t threshold : pointsTable) {
    // Stops at the first threshold above points, so the table must ascend. With thresholds 10, 20
    // and 30, a score of 20 passes two: grade 2, progress 2/3.
    if (threshold > points) break;
    ++grade;
  }
  // An empty table has no grades to pass: progress 0, never 0 / 0.
  progress = pointsTable.empty() ? 0.0f : static_cast<float>(grade) / static_cast<float>(pointsTable.size());
  return grade;
}

void GameSettings::Challenges::GetUnlockedChallanges(int32_t points, int32_t addedPoints,
                                                     std::vector<ChallengeConfig>& result) const {
  // 64 bits so that a huge gain cannot wrap the upper bound below points.
  const int64_t reached = static_cast<int64_t>(points) + addedPoints;
  for (const ChallengeConfig& challenge : list) {
    // The lower bound is left out and the upper one included: a gain of 5 on 10 points opens
    // requirements 11 to 15, while 10 was open already. Entries already in result are kept.
    if (challenge.points > points && challenge.points <= reached) result.push_back(challenge);
  }
}

const GameSettings::DailyRewards::Item* GameSettings::DailyRewards::GetItem(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return nullptr;
  return &items[static_cast<size_t>(index)];
}

void GameSettings::CalculateRankingTable(const Log* log) {
  Ranking& ranking = multiplayer.ranking;
  // Built aside and moved in at the end, so each path, the refused sizes included, replaces the
  // old table.
  std::vector<int32_t> table;
  if (ranking.maxValue > kMaxRanks) {
    Report(log, "settings: multiplayer.ranking.maxValue " + std::to_string(ranking.maxValue) +
                    " is too large, the table is left empty");
  } else if (ranking.maxValue <= 0) {
    Report(log, "settings: multiplayer.ranking.maxValue " + std::to_string(ranking.maxValue) +
                    " leaves no ranks, the table is left empty");
  } else if (ranking.maxValue == 1) {
    // One rank has no span to spread the curve over (i / (maxValue - 1) is 0 / 0): its
    // single threshold is the curve's start, as entry 0 is for every other size.
    Report(log, "settings: multiplayer.ranking.maxValue is 1, its one entry uses the curve's start");
    table.push_back(Mathf::TruncToInt(std::nearbyint(
        static_cast<double>(ranking.curve.Evaluate(0.0f)) * ranking.maxExperience)));
  } else {
    table.reserve(static_cast<size_t>(ranking.maxValue));
    for (int32_t i = 0; i < ranking.maxValue; ++i) {
      // Dividing by maxValue - 1 makes the last entry land on t = 1: five ranks give 0, 0.25, 0.5,
      // 0.75 and 1.
      const float t = static_cast<float>(i) / static_cast<float>(ranking.maxValue - 1);
      const double experience = static_cast<double>(ranking.curve.Evaluate(t)) * ranking.maxExperience;
      // In the default rounding mode nearbyint sends halves to the even neighbour: with
      // maxExperience 10, five ranks and a curve that returns t, the values 0, 2.5, 5, 7.5 and 10
      // become 0, 2, 5, 8 and 10.
      table.push_back(Mathf::TruncToInt(std::nearbyint(experience)));
    }
  }
  ranking.table = std::move(table);
}

GameSettings GameSettings::Load(const std::string& jsonText, const std::string& fileName,
                                const Log& log) {
  return GameSettingsLoader::Parse(jsonText, fileName, log);
}

GameSettings GameSettings::LoadFile(const std::string& path, const Log& log) {
  return GameSettingsLoader::ParseFile(path, log);
}

}  // namespace dd
