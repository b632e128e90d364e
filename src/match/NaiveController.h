#pragma once
#include <memory>

#include "match/Player.h"
#include "match/PlayerController.h"
#include "platform/math/Vector3.h"

namespace dd {

class Checker;

// The plainest opponent one can think of, to measure the bot against: after a short
// pause it flicks whichever of its discs stands nearest to an opponent disc straight
// at that disc, at full strength. No probing, no aim error.
class NaiveController : public PlayerController {
 public:
  float thinkDelay = 0.5f;  // seconds of game time before each shot

  NaiveController();
  void Init(std::shared_ptr<Player> player) override;

  // The shot for the current position: the own disc of the nearest own-opponent pair
  // and a unit vector on the table plane towards its opponent. False when one side has
  // no disc, or the two nearest stand on top of each other.
  bool ChooseShot(int& checkerId, Vector3& shot) const;

 private:
  void Shoot();
  void Cancel();

  Player::ShotCallback callback_;
};

}  // namespace dd
