/*
 * Folds the poses in list order, each followed by its flag, so both devices must list pieces
 * alike.
 */
#include "online/PoseHash.h"

#include "platform/math/JsonLine.h"

namespace dd {

uint64_t PoseHash(const std::vector<TurnPlayer::Pose>& poses, const std::vector<bool>& inPlay) {
  Fnv1a64 hash;
  for (size_t i = 0; i < poses.size(); ++i) {
    for (int64_t v : poses[i]) hash.Add(v);
    hash.Add(i < inPlay.size() && inPlay[i] ? 1 : 0);
  }
  return hash.value();
}

}  // namespace dd
