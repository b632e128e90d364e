#pragma once
#include <cstdint>
#include <functional>

#include "audio_text/SoundEffect.h"
#include "online/MultiplayerDice.h"
#include "online/NetworkingController.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

namespace dd {

struct Template;

// Rolls the die of a networked match. Every client's scene has one: each registers
// the die's template with its room client so that the die the master creates appears
// on both; only the master calls Init, the other side calls Emulate for the sound.
class MultiplayerDiceController : public Component {
 public:
  const Template* prefab = nullptr;  // carries a MultiplayerDice; created by its name
  Vector3 point;                     // drop point, world space
  float torque = 10.0f;              // the largest spin given to the die
  float delay = 1.0f;                // seconds between the die settling and the result
  SoundEffect soundEffect;
  // The gateway whose room client carries the die; none: the first in the engine at
  // start.
  Ref<NetworkingController> networking;

  MultiplayerDiceController();
  // Creates the networked die (a roll already under way is dropped for the new one);
  // callback gets the landed face's value once it has lain still for `delay`.
  void Init(std::function<void(int)> callback);
  // Reports the value and destroys the die on every client.
  void Complete();
  // The roll's sound alone, for the side that sees the roll without rolling.
  void Emulate();

  MultiplayerDice* dice() const { return dice_.get(); }
  bool registered() const { return registered_; }

 protected:
  void Start() override;

 private:
  void Register();
  void Adopt(MultiplayerDice& dice);
  void DropDice();

  bool registered_ = false;
  uint32_t viewId_ = 0;  // the die this controller asked for, created or not yet
  Ref<MultiplayerDice> dice_;
  std::function<void(int)> callback_;
};

}  // namespace dd
