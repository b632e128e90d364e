#pragma once
#include <functional>
#include <vector>

#include "audio_text/SoundEffect.h"
#include "platform/engine/Component.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "table/Dice.h"

namespace dd {

class Engine;
class Rigidbody;
struct Template;

// The single die that decides who begins a match against a stand-in opponent. Its
// faces carry their own values (player indices), and it reports only once it lies
// still on the table, below MIN_HEIGHT.
class SimpleDice : public Component {
 public:
  // A die hanging still above this (at the top of a bounce, or before it drops) has
  // not landed yet.
  static constexpr float MIN_HEIGHT = 5.0f;

  Rigidbody* body = nullptr;
  std::vector<Dice::Value> values;
  SoundEffect soundEffect;
  AnimationCurve velocityToVolume = AnimationCurve::Linear(0.0f, 0.0f, 3.0f, 1.0f);

  // A die from the scene pool, activated.
  static SimpleDice* Instantiate(Engine& engine, const Template& prefab, Vector3 position, Quaternion rotation);
  void Remove();

  void Init(Vector3 torque, std::function<void(int)> callback);
  // The value of the first face pointing most upwards; 0 when none points above the
  // horizontal.
  int GetValue() const;
  static int UpValue(const std::vector<Dice::Value>& faces, Quaternion orientation);
  // Both of the settle test's conditions, whether or not a roll is on.
  bool IsSettled() const;
  bool inAction() const { return inAction_; }

 protected:
  void FixedUpdate() override { ++stepsSinceInit_; }
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  bool inAction_ = false;
  // Tested for rest only once physics has moved it, or it would settle on the
  // orientation it was dropped with.
  int stepsSinceInit_ = 0;
  std::function<void(int)> callback_;
};

}  // namespace dd
