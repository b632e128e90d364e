#pragma once
#include <cstdint>
#include <vector>

#include "online/TurnPlayer.h"

namespace dd {

// Every piece's pose in integer thousandths and its in-play flag, folded into one
// number (FNV-1a): equal on two devices, or on a replay of a kept turn, exactly when
// their tables agree. `inPlay` is read by the piece's place; a missing flag reads out.
uint64_t PoseHash(const std::vector<TurnPlayer::Pose>& poses, const std::vector<bool>& inPlay);

}  // namespace dd
