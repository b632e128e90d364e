#pragma once
#include <string>

#include "platform/engine/Ref.h"
#include "tutorial/TutorialStage.h"

namespace dd {

class TutorialMarker;

// The player knocks the opponent's checker off the table with the marked checker and
// keeps that checker on the table; otherwise the position is laid out again and the
// player tries again. Starts on the table as the stage before left it.
class AimTutorialStage : public TutorialStage {
 public:
  Scheme scheme;
  std::string message;  // text tag
  float delay = 1.0f;
  Ref<TutorialMarker> marker;

  AimTutorialStage();
  void Init(TutorialController& controller, Callback callback) override;
  void OnHit(Checker& checker) override;
  void OnTurnFinish() override;
  void Abort() override;
  const char* kind() const override { return "aim"; }

  // The checker to shoot with and the one to knock off, in the current try.
  Checker* checker() const { return checker_.get(); }
  Checker* target() const { return target_.get(); }
  int tries() const { return tries_; }

 private:
  void StartStage();
  void Retry();

  Ref<Checker> checker_;
  Ref<Checker> target_;
  int tries_ = 0;
};

}  // namespace dd
