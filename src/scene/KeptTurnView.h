#pragma once
#include <vector>

#include "online/TurnRecord.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace dd {

class Checker;
class GameController;
class MenuAnimation;
class TurnPlayer;
struct TableRig;

// `discduel --replay FILE` in the window: the kept turn laid out on the game's table,
// seen from the shooter's side, and played again and again with a pause between, so a
// great shot can be watched or a desync looked at. The menus stay away meanwhile.
class KeptTurnView : public Component {
 public:
  static constexpr float kPauseSeconds = 1.5f;

  TurnRecord record;
  GameController* hub = nullptr;
  MenuAnimation* menuAnimation = nullptr;

  static void Build(Engine& engine, GameController& hub, const TableRig& table, TurnRecord record);

  KeptTurnView();
  int replays() const { return replays_; }

 protected:
  void Start() override;

 private:
  void PlayAgain();
  void ClearPieces();

  Ref<TurnPlayer> player_;
  std::vector<Ref<Checker>> pieces_;
  int replays_ = 0;
};

}  // namespace dd
