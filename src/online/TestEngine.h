#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace dd {

class Checker;
class MovingObstacle;
class Playground;

// A development component: brings the checkers and moving obstacles placed under its
// object to life without any match, so a table can be tried out (a shot, an obstacle's
// path) in a scene built by hand.
class TestEngine : public Component {
 public:
  Ref<Playground> playground;

  const std::vector<Ref<Checker>>& checkers() const { return checkers_; }
  const std::vector<Ref<MovingObstacle>>& movingObstacles() const { return movingObstacles_; }

 protected:
  // Gathers what is under it once: each obstacle initialised, each checker with its
  // place in the list as id, side 0, skin 0 and no removal callback.
  void Start() override;
  // Moves every obstacle on by the frame time.
  void Update() override;

 private:
  std::vector<Ref<MovingObstacle>> movingObstacles_;
  std::vector<Ref<Checker>> checkers_;
};

}  // namespace dd
