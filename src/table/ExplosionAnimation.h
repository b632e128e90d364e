#pragma once
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/math/Vector3.h"
#include "shell/Range.h"
#include "table/QuadBez.h"

namespace dd {

class Transform;

// The flight of a disc blown away by a mine: along an arc, spinning about its own x
// axis, and on landing the callback hands the body a force and a torque that carry the
// motion on under physics.
class ExplosionAnimation : public Component {
 public:
  using Callback = std::function<void(Vector3 force, Vector3 torque)>;

  // Designer values as read from a checker template.
  struct Settings {
    float time = 2.0f;
    float heightRate = 0.5f;
    Range::Float rotationAngle{90.0f, 720.0f};
  };

  Transform* root = nullptr;  // what flies; its own transform when not set
  float time = 2.0f;          // seconds of flight
  float heightRate = 0.5f;    // arc height as a fraction of the flight distance
  Range::Float rotationAngle{90.0f, 720.0f};  // degrees per second: max at the start, min at the end

  // Takes `settings` when they can work; otherwise keeps the current values and says
  // why in `error` (a flight of no duration would divide by zero).
  bool Configure(const Settings& settings, std::string* error = nullptr);
  static std::string Check(const Settings& settings);

  // No flight pending.
  void Init();
  // Starts a flight that displaces the root by `vector`; `callback` is called once when
  // it lands.
  void Play(Vector3 vector, Callback callback);

  bool playing() const { return timer_ > 0.0f; }
  float timer() const { return timer_; }
  const QuadBez& quadBez() const { return quadBez_; }

 protected:
  void Update() override;

 private:
  Transform& flier();
  float duration() const;

  Callback callback_;
  float timer_ = 0.0f;
  QuadBez quadBez_;
};

}  // namespace dd
