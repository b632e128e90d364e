#pragma once
#include <functional>
#include <string>

#include "platform/engine/Ref.h"
#include "tutorial/TutorialStage.h"

namespace dd {

class Booster;

// The scripted opponent shoots at the player's checker, the game freezes, and the
// player presses the booster button to kick the opponent's moving checker away. No
// booster of the player's stock is used.
class BoosterTutorialStage : public TutorialStage {
 public:
  Ref<Booster> booster;
  Scheme scheme;
  std::string message;  // text tag
  float delay = 1.0f;

  BoosterTutorialStage();
  void Init(TutorialController& controller, Callback callback) override;
  void OnTurnFinish() override;
  void Abort() override;
  const char* kind() const override { return "booster"; }

  // The opponent's checker the booster is to kick.
  Checker* checker() const { return checker_.get(); }
  // Frozen, the stage waits for the booster press.
  bool waitingForPress() const { return waiting_; }
  bool pressed() const { return pressed_; }

 private:
  void Shoot();
  void StartStage();
  void OnBoosterPressed();
  void HideBooster();

  Ref<Checker> checker_;
  bool waiting_ = false;
  bool pressed_ = false;
  // The game screen's own booster handler, given back when the stage ends.
  std::function<void()> screenHandler_;
  bool handlerTaken_ = false;
};

}  // namespace dd
