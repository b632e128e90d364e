#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"
#include "table/PlaygroundElement.h"
#include "table/PlaygroundSyncElement.h"

namespace dd {

class DynamicObstacle;

// Slides an obstacle back and forth between two local points at a constant speed. It
// turns back early rather than push deeper into a checker it already presses, and a
// networked follower can track the owner's motion time with Sync.
class MovingObstacle : public Component, public PlaygroundElement, public PlaygroundSyncElement {
 public:
  // Designer values as read from a layout file.
  struct Settings {
    float speed = 1.0f;
    Vector3 startPoint;
    Vector3 endPoint;
    float startPosition = 0.0f;
    float maxOverlapRatio = 0.25f;
  };

  Ref<DynamicObstacle> obstacle;
  float speed = 1.0f;       // units per second
  Vector3 startPoint;       // local positions of the obstacle (relative to its parent)
  Vector3 endPoint;
  float startPosition = 0;  // 0..1 along the path
  float maxOverlapRatio = 0.25f;

  // Takes `settings` when they can work, else keeps the current values and says why.
  bool Configure(const Settings& settings, std::string* error = nullptr);
  static std::string Check(const Settings& settings);

  void Init() override;
  float Refresh(float deltaTime) override;
  void Sync(float value, float deltaTime) override;

  // The obstacle's local point at motion time t.
  Vector3 GetPoint(float t) const;
  float time() const { return time_; }
  float timer() const { return timer_; }

 private:
  void MoveObstacle(Vector3 point);
  // Kept within one back-and-forth period: the path repeats, and a small number keeps
  // its precision over a long match.
  void WrapTimer();

  float time_ = 0.0f;
  float timer_ = 0.0f;
};

}  // namespace dd
