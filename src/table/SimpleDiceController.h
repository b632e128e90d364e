#pragma once
#include <functional>

#include "audio_text/SoundEffect.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"
#include "table/SimpleDice.h"

namespace dd {

struct Template;

// Rolls the one die of a match against a stand-in opponent: the face that lands up
// names the player who begins.
class SimpleDiceController : public Component {
 public:
  const Template* prefab = nullptr;  // carries a SimpleDice
  Vector3 point;                     // drop point, world space
  float torque = 10.0f;              // the largest spin given to the die
  float delay = 1.0f;                // seconds between the die settling and the result
  SoundEffect soundEffect;

  SimpleDiceController();
  // A roll already under way is dropped for the new one.
  void Init(std::function<void(int)> callback);
  void Complete();
  // The roll's sound alone, for a side that shows the roll without rolling.
  void Emulate();

  SimpleDice* dice() const { return dice_.get(); }

 private:
  void RemoveDice();

  Ref<SimpleDice> dice_;
  std::function<void(int)> callback_;
};

}  // namespace dd
