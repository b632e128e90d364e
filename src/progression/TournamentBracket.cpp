#include "progression/TournamentBracket.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Random.h"

namespace dd {

bool TournamentBracket::ValidParticipants(int32_t participants) {
  return participants >= 2 && (participants & (participants - 1)) == 0;
}

int32_t TournamentBracket::GetStage() {
  if (record_.completed() || !StoredStagesHalve()) record_.Init();
  return static_cast<int32_t>(record_.stages.size());
}

bool TournamentBracket::StoredStagesHalve() const {
  size_t expected = static_cast<size_t>(std::max(participants_, 0));
  std::vector<bool> seen(expected, false);
  for (size_t i = 0; i < record_.stages.size(); ++i) {
    const auto& stage = record_.stages[i].participants;
    if (expected == 0 || stage.size() != expected) return false;
    for (size_t k = 0; k < stage.size(); ++k) {
      const int32_t p = stage[k];
      if (p < 0 || p >= participants_) return false;
      if (i == 0) {
        if (seen[static_cast<size_t>(p)]) return false;  // one entrant listed twice
        seen[static_cast<size_t>(p)] = true;
        continue;
      }
      // A winner comes from its own pair of the stage before.
      const auto& before = record_.stages[i - 1].participants;
      if (p != before[2 * k] && p != before[2 * k + 1]) return false;
    }
    expected /= 2;
  }
  return true;
}

std::vector<TournamentBracket::SpotView> TournamentBracket::StageSpots(size_t stage, size_t spots) const {
  std::vector<SpotView> views(spots);
  if (stage >= record_.stages.size()) return views;
  const auto& entrants = record_.stages[stage].participants;
  const GameData::Tournament::Stage* next = stage + 1 < record_.stages.size() ? &record_.stages[stage + 1] : nullptr;
  for (size_t j = 0; j < spots && j < entrants.size(); ++j) {
    const int32_t p = entrants[j];
    const Spot who = p == record_.player ? Spot::Player : Spot::Other;
    views[j].kind = who;
    views[j].connection = next && next->Contains(p) ? who : Spot::Empty;
  }
  return views;
}

bool TournamentBracket::Accepts(int32_t handedOutStage) const {
  return !record_.completed() && handedOutStage >= 0 && static_cast<size_t>(handedOutStage) == record_.stages.size();
}

GameData::Tournament::Stage TournamentBracket::NextStage(const GameData::Tournament::Stage& last, bool success,
                                                         Random& random) const {
  GameData::Tournament::Stage next;
  const auto& entrants = last.participants;
  for (size_t k = 0; k + 1 < entrants.size(); k += 2) {
    const int32_t a = entrants[k];
    const int32_t b = entrants[k + 1];
    if (a == record_.player) {
      next.participants.push_back(success ? a : b);
    } else if (b == record_.player) {
      next.participants.push_back(success ? b : a);
    } else {
      next.participants.push_back(random.value() > 0.5f ? a : b);
    }
  }
  return next;
}

bool TournamentBracket::GenerateNextStage(bool success, Random& random, const std::string& now) {
  // A size that does not halve to one would never end; a decided bracket waits for
  // GetStage to start the next tournament.
  if (!ValidParticipants(participants_) || record_.completed()) return false;
  // A stored bracket of another size or with foreign entries cannot be advanced.
  if (!StoredStagesHalve()) record_.Init();
  if (record_.stages.empty()) {
    GameData::Tournament::Stage first;
    for (int32_t i = 0; i < participants_; ++i) first.participants.push_back(i);
    record_.stages.push_back(std::move(first));
    if (success) {
      record_.player = random.Range(0, participants_);
      return false;
    }
    record_.player = participants_;  // out of the bracket: nobody has that number
    success = false;
  }
  // The loop stands in for the recursion of "the rest is decided at once": a loss
  // keeps building stages until one participant is left.
  for (;;) {
    record_.stages.push_back(NextStage(record_.stages.back(), success, random));
    if (record_.stages.back().participants.size() <= 1) {
      record_.date = now;
      return true;
    }
    if (success) return false;
  }
}

}  // namespace dd
