#pragma once
#include <vector>

#include "platform/engine/Ref.h"
#include "table/Obstacle.h"

namespace dd {

class Checker;
class Collider;

// An obstacle placed from code that keeps track of the checkers touching it, so that
// whatever moves it can tell how deep it already reaches into them.
class DynamicObstacle : public Obstacle {
 public:
  Ref<Collider> obstacleCollider;  // measured for the overlap

  void Init(Vector3 point) { SetPosition(point); }
  // Local position (relative to the parent).
  void SetPosition(Vector3 point);
  Vector3 localPosition() const;

  // How deeply the obstacle, shifted by `velocity`, would reach into the checkers it
  // touches: 1 with a point of the collider at a checker's centre, 0 at its radius or
  // farther; the largest over the touching checkers.
  float GetOverlapRatio(Vector3 velocity) const;

  // Touching checkers, in the order their contacts began (one entry per contact).
  std::vector<Checker*> checkers() const;

 protected:
  void OnEnable() override { checkers_.clear(); }
  void OnCollisionEnter(const Collision& collision) override;
  void OnCollisionExit(const Collision& collision) override;

 private:
  std::vector<Ref<Checker>> checkers_;
};

}  // namespace dd
