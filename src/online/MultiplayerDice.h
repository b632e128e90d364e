#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "audio_text/SoundEffect.h"
#include "online/NetworkedObject.h"
#include "platform/engine/Component.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Vector3.h"
#include "table/Dice.h"

namespace dd {

class Rigidbody;
class RigidbodyData;

// The die of a networked match. The room service makes it on both clients: the owner
// (the master, who rolls) simulates it and streams its body state; the other client's
// copy is put where each state says, so both see the same roll land on the same face.
class MultiplayerDice : public Component, public NetworkedObject {
 public:
  // A die hanging still above this has not landed yet.
  static constexpr float MIN_HEIGHT = 5.0f;

  Rigidbody* body = nullptr;
  std::vector<Dice::Value> values;  // face values are player indices
  SoundEffect soundEffect;
  AnimationCurve velocityToVolume = AnimationCurve::Linear(0.0f, 0.0f, 3.0f, 1.0f);

  // Spins the die and calls back once it lies still below MIN_HEIGHT; the controller
  // reads the face itself.
  void Init(Vector3 torque, std::function<void()> callback);
  int GetValue() const;
  bool inAction() const { return inAction_; }
  uint32_t viewId() const { return viewId_; }

  // The body's state as it travels, and the follower's side of it.
  RigidbodyData State() const;
  void Follow(const RigidbodyData& data);

  void OnNetworkInstantiate(NetworkingController& controller, const net::RoomClient::NetObject& object) override;
  void OnWriteState(net::StreamWriter& stream) override;
  void OnReadState(net::StreamReader& stream, uint32_t sender) override;

 protected:
  void FixedUpdate() override { ++stepsSinceInit_; }
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  bool inAction_ = false;
  // Tested for rest only once physics has moved it, or it would settle on the
  // orientation it was dropped with.
  int stepsSinceInit_ = 0;
  uint32_t viewId_ = 0;
  std::function<void()> callback_;
};

}  // namespace dd
