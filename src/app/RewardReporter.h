#pragma once
#include <iosfwd>

#include "platform/engine/Ref.h"

namespace dd {

class DailyRewardController;
class Engine;
class GameController;

// Machine mode's view of the prizes: every prize the hub pays as one `reward` line
// (type, count), and every spin of the prize wheel as one `spin` line when it is drawn
// and one `spin_stopped` line when the wheel stands still (item, kind, pieces still
// owed). Each line is flushed at once, so whoever drives the game sees
// a drawn spin even if the game dies before its next line.
class RewardReporter {
 public:
  RewardReporter(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}
  // Finds the scene's hub and wheel once they exist (a scene load makes new ones).
  void AfterFrame();

 private:
  Engine& engine_;
  std::ostream& out_;
  Ref<GameController> hub_;
  Ref<DailyRewardController> wheel_;
};

}  // namespace dd
