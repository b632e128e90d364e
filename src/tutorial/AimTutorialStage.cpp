#include "tutorial/AimTutorialStage.h"

#include "table/Checker.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialMarker.h"
#include "ui/UIGameScreen.h"
#include "ui/UITutorialScreen.h"

namespace dd {

AimTutorialStage::AimTutorialStage() {
  RegisterMethod("Retry", [this] { Retry(); });
  RegisterMethod("Complete", [this] { Complete(); });
}

void AimTutorialStage::Init(TutorialController& controller, Callback callback) {
  TutorialStage::Init(controller, std::move(callback));
  tries_ = 0;
  StartStage();
}

void AimTutorialStage::StartStage() {
  TutorialController* c = controller();
  // The position the stage before left is played on; a table without both sides
  // (this stage first, or the last one cleared a side) gets this stage's own.
  if (!c || !EnsureBothSides(scheme)) {
    Complete();
    return;
  }
  ++tries_;
  if (UITutorialScreen* overlay = tutorialScreen(); overlay && gameScreen())
    overlay->ShowMessage(*gameScreen(), Text(message));
  c->enableControlles = true;
  checker_ = c->checkers()[PLAYER].front().get();
  target_ = c->checkers()[OPPONENT].front().get();
  // Only the marked checker may be picked.
  for (const auto& side : c->checkers())
    for (const auto& ref : side)
      if (Checker* other = ref.get()) other->disable = other != checker_.get();
  if (TutorialMarker* m = marker.get()) m->Show(checker_->position());
}

void AimTutorialStage::OnHit(Checker& struck) {
  struck.disable = true;
  if (TutorialController* c = controller()) c->enableControlles = false;
  if (UITutorialScreen* overlay = tutorialScreen(); overlay && overlay->show()) overlay->Close();
  if (TutorialMarker* m = marker.get()) m->Hide();
}

void AimTutorialStage::OnTurnFinish() {
  const Checker* own = checker_.get();
  const Checker* aimed = target_.get();
  // The target went off the table and the shooter stayed on it: anything else, also
  // both off, is tried again.
  if (own && own->inGame() && !(aimed && aimed->inGame())) {
    PlaySound(SoundManager::Sound::Feedback);
    ShowTurnMessage("Perfect", delay);
    Invoke("Complete", delay);
    return;
  }
  PlaySound(SoundManager::Sound::Message);
  ShowTurnMessage("TryAgain", delay);
  Invoke("Retry", delay);
}

void AimTutorialStage::Retry() {
  if (TutorialController* c = controller()) c->InitScheme(scheme);
  StartStage();
}

void AimTutorialStage::Abort() {
  TutorialStage::Abort();
  if (TutorialMarker* m = marker.get()) m->Hide();
}

}  // namespace dd
