#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace dd {

class Checker;
class MatchController;
class Player;

// Counts the opponent checkers that a side's last shot knocked off the table and picks
// the praise for it. The driver starts the side's next turn before it reports the turn
// completed, so a side that keeps the turn still sees the count of the shot that earned
// it, while a side whose turn comes back after the opponent's sees none.
class PlayerFeedbackController : public Component {
 public:
  struct Feedback {
    std::string text;  // localisation tag of the message
    int count = 0;     // the fewest knocked-out checkers that earn it
  };

  // Consulted in order: the first entry the count reaches wins.
  std::vector<Feedback> feedbacks;

  // Follows side `player` in the driver's match from now on, with nothing counted.
  void Init(const Player& player, MatchController& matchController);
  // The side shot: counting starts from zero.
  void StartMove();
  // The praise the last shot earned; none while nothing is being counted or no entry
  // is reached.
  const Feedback* GetFeedback() const;
  // Stops following the driver.
  void Release();

  bool active() const { return active_; }
  int count() const { return count_; }

 protected:
  void OnDestroy() override { Release(); }

 private:
  void OnCheckerRemoved(const Checker& checker);

  int side_ = -1;
  bool active_ = false;
  int count_ = 0;
  Ref<MatchController> driver_;
  Event<>::Token turnToken_ = 0;
  Event<Checker&>::Token removedToken_ = 0;
};

}  // namespace dd
