#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "audio_text/SoundEffect.h"
#include "platform/engine/Component.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace dd {

class Engine;
class Mesh;
class MeshRenderer;
class Rigidbody;
struct Template;

// A die of the local match's throw: dropped with a random orientation and spin, it
// tumbles under physics and, once still, reports the face that points up.
class Dice : public Component {
 public:
  struct View {
    MeshRenderer* meshFilter = nullptr;
    std::vector<std::shared_ptr<const Mesh>> meshes;
    // Shows meshes[type], so that each player's die can look different; a type it
    // has no mesh for shows the first.
    void Init(int type) const;
  };
  // A face's outward direction in local space and what that face means.
  struct Value {
    Vector3 vector;
    int value = 0;
  };

  Rigidbody* body = nullptr;
  std::vector<Vector3> values;  // one outward face direction per face; the index is its value
  View view;
  SoundEffect soundEffect;
  AnimationCurve velocityToVolume = AnimationCurve::Linear(0.0f, 0.0f, 3.0f, 1.0f);

  // A die from the scene pool, activated.
  static Dice* Instantiate(Engine& engine, const Template& prefab, Vector3 position, Quaternion rotation);
  void Remove();

  void Init(int type, Vector3 torque, std::function<void(int)> callback);
  // The index of the first face pointing most upwards; 0 when none points above the
  // horizontal.
  int GetValue() const;
  bool inAction() const { return inAction_; }

 protected:
  void FixedUpdate() override { ++stepsSinceInit_; }
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  bool inAction_ = false;
  // A die is tested for rest only once physics has moved it: before its first step it
  // would "settle" on the orientation it was dropped with.
  int stepsSinceInit_ = 0;
  std::function<void(int)> callback_;
};

// The throw of the local match: one die per player, rolled together; equal results
// are thrown again until they differ.
class DiceController : public Component {
 public:
  const Template* dicePrefab = nullptr;
  std::vector<Vector3> points;  // drop points in this object's local space, one per die
  float torque = 10.0f;
  float delay = 1.0f;
  SoundEffect soundEffect;

  // The look each die shows, by die: die j shows its view's mesh looks[j]. Dice past
  // the end of the list show the mesh of their own index.
  std::vector<int> looks;

  DiceController();
  // Starts a throw of `count` dice; a result of an earlier throw still waiting out its
  // delay is dropped. False, with a log line, when the throw is refused (no die
  // template, fewer drop points than dice): then no result will come.
  bool Init(int count, std::function<void(const std::vector<int>&)> callback);
  bool TossDices(int count);
  // True when results has fewer than 2 entries or any entry differs from the first.
  bool IsDiffirent(const std::vector<int>& array) const;
  void Complete();

  const std::vector<int>& results() const { return results_; }
  int throws() const { return throws_; }
  // Dice of the current throw still rolling.
  int activeDices() const { return activeDices_; }

 private:
  void OnDiceSettled(Dice* dice, int value);
  void RemoveDices();
  int Look(int die) const;

  std::vector<Dice*> dices_;
  std::vector<int> results_;
  int activeDices_ = 0;
  int throws_ = 0;
  std::function<void(const std::vector<int>&)> callback_;
};

}  // namespace dd
