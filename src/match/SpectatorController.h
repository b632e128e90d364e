#pragma once
#include "match/PlayerController.h"

namespace dd {

// A side nobody plays: it keeps its player and answers no turn, so its turns end only
// by the time limit.
class SpectatorController : public PlayerController {};

}  // namespace dd
