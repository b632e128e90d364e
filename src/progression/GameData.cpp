/*
 * Lookups and small updates on the player's record, all in memory; none of them saves it. The
 * lists are plain vectors searched from the front, so GetBooster and FindChallenge return the
 * first of any duplicates, as pointers into the vector. The other challenge queries by id and
 * UpdateChallenge build on FindChallenge.
 */
#include "progression/GameData.h"

#include <algorithm>

#include "platform/math/Mathf.h"

namespace dd {

bool GameData::Player::CheckSkin(int32_t id) const {
  return std::find(unlockedSkins.begin(), unlockedSkins.end(), id) != unlockedSkins.end();
}

void GameData::Player::UnlockSkin(int32_t id) { unlockedSkins.push_back(id); }

GameData::Player::Booster* GameData::Player::GetBooster(int32_t kind) {
  auto it = std::find_if(boosters.begin(), boosters.end(), [&](const Booster& b) { return b.kind == kind; });
  return it == boosters.end() ? nullptr : &*it;
}

const GameData::Player::Booster* GameData::Player::GetBooster(int32_t kind) const {
  // Reuses the other overload; the cast is sound because that search changes nothing.
  return const_cast<Player*>(this)->GetBooster(kind);
}

GameData::Challenges::Challenge* GameData::Challenges::FindChallenge(int32_t id) {
  auto it = std::find_if(list.begin(), list.end(), [&](const Challenge& c) { return c.id == id; });
  return it == list.end() ? nullptr : &*it;
}

const GameData::Challenges::Challenge* GameData::Challenges::FindChallenge(int32_t id) const {
  return const_cast<Challenges*>(this)->FindChallenge(id);
}

// Having an entry is what counts: a challenge stored with result 0 is completed as well.
bool GameData::Challenges::IsChallengeCompleted(int32_t id) const { return FindChallenge(id) != nullptr; }

float GameData::Challenges::GetResult(int32_t id) const {
  const Challenge* c = FindChallenge(id);
  return c ? c->result : 0.0f;
}

float GameData::Challenges::UpdateChallenge(int32_t id, float result) {
  Challenge* c = FindChallenge(id);
  if (!c) {
    // Growing the list can move its entries, so pointers from an earlier FindChallenge end here.
    list.push_back({id, result});
    return result;
  }
  // Written as a negation so that a NaN result is turned away too. With 0.5 stored, 0.75 returns a
  // gain of 0.25, and a later 0.6 returns 0 and changes nothing.
  if (!(result > c->result)) return 0.0f;
  float gain = result - c->result;
  c->result = result;
  return gain;
}

int32_t GameData::Challenges::GetLastChallengeId() const {
  // An empty list and one holding only challenge 0 both give 0.
  int32_t last = 0;
  for (const Challenge& c : list) last = std::max(last, c.id);
  return last;
}

int32_t GameData::Challenges::GetPoints(int32_t multiplier) const {
  // Summed in 64 bits and saturated: a hand-edited result must not overflow the total.
  int64_t sum = 0;
  // Rounding each product matters: results 0.5 and 0.25 with multiplier 3 give 2 + 1 = 3, while
  // rounding their sum of 2.25 would give 2.
  for (const Challenge& c : list) sum += Mathf::RoundToInt(c.result * static_cast<float>(multiplier));
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

std::optional<std::string> GameData::DailyRewards::RewardedVideo::GetDate(int32_t index) const {
  // None means no such entry; a padded entry comes back as an empty string instead.
  if (index < 0 || static_cast<size_t>(index) >= dates.size()) return std::nullopt;
  return dates[static_cast<size_t>(index)];
}

void GameData::DailyRewards::RewardedVideo::SetDate(int32_t index, const std::string& date) {
  if (index < 0) return;
  auto i = static_cast<size_t>(index);
  // With one date stored, index 3 grows the list to four and leaves entries 1 and 2 empty.
  if (i >= dates.size()) dates.resize(i + 1);
  dates[i] = date;
}

bool GameData::Tournament::Stage::Contains(int32_t participant) const {
  return std::find(participants.begin(), participants.end(), participant) != participants.end();
}

void GameData::Multiplayer::AddResult(Result result) {
  history.insert(history.begin(), std::move(result));
  // A full history briefly holds 21 results, then loses the oldest at the end.
  if (history.size() > kHistoryLimit) history.resize(kHistoryLimit);
}

// The empty test must come first, since back() on an empty vector is undefined.
bool GameData::Tournament::completed() const { return !stages.empty() && stages.back().participants.size() == 1; }

void GameData::Tournament::Init() { stages.clear(); }

}  // namespace dd
