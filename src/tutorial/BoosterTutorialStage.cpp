/*
 * Runs the booster lesson as a chain of timed steps. Init lays out the position and schedules
 * Shoot, which fires the opponent's checker and schedules StartStage, which stops time and takes
 * over the screen's booster button. The press restarts time and applies the booster, and
 * OnTurnFinish then ends the lesson. The time scale and the button handler are borrowed from the
 * rest of the game, so each way out after the freeze has to give them back.
 */
#include "tutorial/BoosterTutorialStage.h"

#include "platform/engine/Engine.h"
#include "shell/GameSettings.h"
#include "table/Booster.h"
#include "table/Checker.h"
#include "table/DynamicCamera.h"
#include "table/Playground.h"
#include "tutorial/TutorialController.h"
#include "ui/UIBoosterButton.h"
#include "ui/UIGameScreen.h"
#include "ui/UITutorialScreen.h"

namespace dd {

BoosterTutorialStage::BoosterTutorialStage() {
  RegisterMethod("Shoot", [this] { Shoot(); });
  RegisterMethod("StartStage", [this] { StartStage(); });
  RegisterMethod("Complete", [this] { Complete(); });
}

void BoosterTutorialStage::Init(TutorialController& controller, Callback callback) {
  TutorialStage::Init(controller, std::move(callback));
  waiting_ = pressed_ = false;
  controller.InitScheme(scheme);
  if (!EnsureBothSides(scheme)) {
    Complete();
    return;
  }
  checker_ = controller.checkers()[OPPONENT].front().get();
  if (DynamicCamera* camera = dynamicCamera(); camera && playground())
    camera->SetRotation(playground()->GetDefaultRotation(OPPONENT));
  ShowTurnMessage("OpponentsTurn", delay);
  Invoke("Shoot", delay);
}

void BoosterTutorialStage::Shoot() {
  TutorialController* c = controller();
  Checker* shooter = checker_.get();
  if (!c || !shooter || c->checkers()[PLAYER].empty()) {
    Complete();
    return;
  }
  Checker* aimed = c->checkers()[PLAYER].front().get();
  Vector3 towards = aimed ? aimed->position() - shooter->position() : Vector3::forward();
  // Height is dropped so that the shot runs level along the table.
  towards.y = 0.0f;
  // The force curve is read at its midpoint; without settings the shot has no force.
  const float half = settings() ? settings()->force.Evaluate(0.5f) : 0.0f;
  shooter->Hit(towards.normalized() * half);
  PlaySound(SoundManager::Sound::Hit);
  // The rest test waits for the press: started now, a shot that settles before the
  // freeze would finish the stage and the freeze would then stop the game for good.
  Invoke("StartStage", delay / 3.0f);
}

void BoosterTutorialStage::StartStage() {
  if (completed()) return;
  UIGameScreen* screen = gameScreen();
  UIBoosterButton* button = screen ? screen->boosterButton.get() : nullptr;
  if (!button) {
    engine().log().Error("Tutorial: the game screen has no booster button; the booster stage is skipped");
    Complete();
    return;
  }
  engine().SetTimeScale(0.0f);
  waiting_ = true;
  if (UITutorialScreen* overlay = tutorialScreen()) overlay->ShowMessage(*screen, Text(message));
  // The screen's handler is saved once only. Saving again would store this stage's own handler,
  // and HideBooster would then give back the wrong one.
  if (!handlerTaken_) {
    screenHandler_ = screen->onBoosterClicked;
    handlerTaken_ = true;
  }
  Ref<BoosterTutorialStage> self(this);
  screen->onBoosterClicked = [self] {
    if (BoosterTutorialStage* stage = self.get()) stage->OnBoosterPressed();
  };
  button->SetDisable(false);
  button->Show(true);
}

void BoosterTutorialStage::OnBoosterPressed() {
  if (!waiting_) return;  // one kick: a second press changes nothing
  waiting_ = false;
  pressed_ = true;
  // Time must run again before the kick can play out.
  engine().SetTimeScale(1.0f);
  if (UITutorialScreen* overlay = tutorialScreen(); overlay && overlay->show()) overlay->Close();
  if (UIGameScreen* screen = gameScreen())
    if (UIBoosterButton* button = screen->boosterButton.get()) button->SetDisable(true);
  if (Booster* kick = booster.get(); kick && checker_) kick->Apply(*checker_);
  if (TutorialController* c = controller()) c->StartAction();
}

void BoosterTutorialStage::OnTurnFinish() {
  // A turn that ends before the press does not finish the lesson.
  if (!pressed_ || completed()) return;
  HideBooster();
  PlaySound(SoundManager::Sound::Feedback);
  ShowTurnMessage("WellDone", delay);
  Invoke("Complete", delay);
}

void BoosterTutorialStage::HideBooster() {
  UIGameScreen* screen = gameScreen();
  if (!screen) return;
  if (UIBoosterButton* button = screen->boosterButton.get()) button->Hide();
  if (handlerTaken_) {
    screen->onBoosterClicked = std::move(screenHandler_);
    screenHandler_ = nullptr;
    handlerTaken_ = false;
  }
}

void BoosterTutorialStage::Abort() {
  TutorialStage::Abort();
  // `waiting_` is true only between the freeze and the press, so a time scale this stage did not
  // set is left alone.
  if (waiting_) engine().SetTimeScale(1.0f);
  waiting_ = false;
  HideBooster();
}

}  // namespace dd
