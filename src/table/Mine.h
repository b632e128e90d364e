#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "table/Obstacle.h"
#include "table/PlaygroundElement.h"

namespace dd {

class Checker;
class Collider;
class MeshRenderer;
struct Template;

// An obstacle that explodes when anything touches it and blows every checker within
// its range off the table. After the blast it is invisible and its collider is off
// until the next round's Init.
class Mine : public Obstacle, public PlaygroundElement {
 public:
  // Designer values as read from a layout file.
  struct Settings {
    float power = 4.0f;
    float range = 1.5f;
  };

  // The mine's visible parts: shown and hidden together.
  struct View {
    Ref<MeshRenderer> renderer;
    Ref<Collider> collider;
    void SetVisible(bool value);
  };

  float power = 4.0f;  // length of the push given to each checker hit
  float range = 1.5f;  // radius of the blast
  const Template* explosionEffect = nullptr;  // made at the mine's position; none for no effect
  View view;

  bool Configure(const Settings& settings, std::string* error = nullptr);
  static std::string Check(const Settings& settings);

  // Armed: visible, collider on, not deactivated.
  void Init() override;
  // The contact-triggered blast: finds the checkers in range, blows them away and
  // raises onExploded with them.
  void Explode();
  // The same blast on a given list (replaying a blast decided on the other device):
  // no search, no tag test, no event.
  void Explode(const std::vector<Checker*>& checkers);

  // When set, contacts do not set the mine off (the networked match arms mines only on
  // the device whose turn it is).
  bool deactivated() const { return deactivated_; }
  void SetDeactivated(bool value) { deactivated_ = value; }
  // Between Init and the blast.
  bool armed() const { return armed_; }

  // Raised after a contact-triggered blast with the checkers it hit.
  Event<Mine&, const std::vector<Checker*>&>& onExploded() { return onExploded_; }
  const std::vector<Checker*>& targets() const { return targets_; }

 protected:
  void OnCollisionEnter(const Collision& collision) override;

 private:
  void Blast(Checker& checker);
  void SpawnEffect();

  Event<Mine&, const std::vector<Checker*>&> onExploded_;
  bool deactivated_ = false;
  bool armed_ = false;
  std::array<Collider*, 100> colliders_{};
  std::vector<Checker*> targets_;
};

}  // namespace dd
