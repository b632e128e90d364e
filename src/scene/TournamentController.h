#pragma once
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace dd {

class GameController;
class UITournamentScreen;

// The knock-out tournament as the player works through it: the bracket in the stored
// data, the stage to play next, the cooldown after a tournament is decided, and the
// tournament screen. The matches themselves belong to the multiplayer flow, which
// asks for the stage and reports each result here.
class TournamentController : public Component {
 public:
  Ref<UITournamentScreen> tournamentScreen;

  // `answer`: false for back, true for play (only while the cooldown is over).
  void Init(GameController& hub, std::function<void(bool)> answer);
  // The stage to play next; a decided bracket is cleared first.
  int GetStage();
  // One of the player's matches at `stage` ended: true when this win decided the
  // tournament. A second report for the same stage changes nothing.
  bool GenerateNextStage(bool success, int stage);
  void Show();
  // The next tournament may begin: the bracket is not decided, or its cooldown passed.
  bool playable() const;

 private:
  int participants() const;

  GameController* hub_ = nullptr;
  std::function<void(bool)> answer_;
};

}  // namespace dd
