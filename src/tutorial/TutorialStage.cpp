/*
 * Shared base of the stages: it keeps the link to the controller and reports completion at most
 * once per Init. Init arms the stage, Complete fires the stored callback and Abort disarms it. The
 * accessors go through the controller and give null when it is gone, so derived stages must check
 * what they get.
 */
#include "tutorial/TutorialStage.h"

#include "audio_text/Localizator.h"
#include "audio_text/SoundManager.h"
#include "platform/engine/Engine.h"
#include "tutorial/TutorialController.h"
#include "ui/UIGameScreen.h"
#include "ui/UIMessageView.h"

namespace dd {

TutorialStage::TutorialStage() = default;

void TutorialStage::Init(TutorialController& controller, Callback callback) {
  controller_ = &controller;
  callback_ = std::move(callback);
  // Lets the same stage report again when the tutorial is played a second time.
  completed_ = false;
}

// completed_ stays as it was; a later Complete finds no callback and tells nobody.
void TutorialStage::Abort() {
  CancelInvoke();
  callback_ = nullptr;
}

void TutorialStage::Complete() {
  if (completed_) return;
  completed_ = true;
  // Moved out first: the controller may start the next stage from inside the call.
  Callback cb = std::move(callback_);
  // A moved-from std::function has no specified content, so it is emptied explicitly.
  callback_ = nullptr;
  if (cb) cb();
}

Playground* TutorialStage::playground() const {
  TutorialController* c = controller();
  return c ? c->playground.get() : nullptr;
}

UIGameScreen* TutorialStage::gameScreen() const {
  TutorialController* c = controller();
  return c ? c->gameScreen.get() : nullptr;
}

UITutorialScreen* TutorialStage::tutorialScreen() const {
  TutorialController* c = controller();
  return c ? c->tutorialScreen.get() : nullptr;
}

const GameSettings* TutorialStage::settings() const {
  TutorialController* c = controller();
  return c ? c->settings() : nullptr;
}

DynamicCamera* TutorialStage::dynamicCamera() const {
  TutorialController* c = controller();
  return c ? c->dynamicCamera.get() : nullptr;
}

std::string TutorialStage::Text(const std::string& tag) const { return Localizator::GetTextByTag(engine(), tag); }

void TutorialStage::ShowTurnMessage(const std::string& tag, float seconds) const {
  if (UIGameScreen* screen = gameScreen())
    if (UIMessageView* view = screen->messageView.get()) view->Show(Text(tag), seconds);
}

void TutorialStage::PlaySound(SoundManager::Sound sound) const {
  TutorialController* c = controller();
  if (SoundManager* s = c ? c->soundManager() : nullptr) s->PlaySound(sound);
}

// Checkers already standing are kept when both sides have one. Otherwise InitScheme replaces the
// whole position, once. Without a controller the answer is false and nothing is logged.
bool TutorialStage::EnsureBothSides(const Scheme& scheme) {
  TutorialController* c = controller();
  if (!c) return false;
  auto bothSides = [c] { return !c->checkers()[PLAYER].empty() && !c->checkers()[OPPONENT].empty(); };
  if (bothSides()) return true;
  c->InitScheme(scheme);
  if (bothSides()) return true;
  engine().log().Error(std::string("Tutorial: the ") + kind() +
                       " stage needs a checker on each side and its scheme leaves one empty; the stage is skipped");
  return false;
}

}  // namespace dd
