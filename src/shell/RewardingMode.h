#pragma once
#include "platform/engine/Event.h"
#include "progression/Reward.h"
#include "shell/MenuMode.h"

namespace dd {

// A mode that hands out prizes: it raises each one and the hub pays it, so every prize
// of the game goes through the hub's one ApplyReward.
class RewardingMode : public MenuMode {
 public:
  Event<const Reward&> onRewardReceived;
};

}  // namespace dd
