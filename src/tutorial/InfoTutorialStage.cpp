/*
 * Lays out a position, announces the player's turn, and after `delay` shows a dialog whose button
 * completes the stage.
 */
#include "tutorial/InfoTutorialStage.h"

#include "tutorial/TutorialController.h"
#include "ui/UIGameScreen.h"
#include "ui/UITutorialScreen.h"

namespace dd {

InfoTutorialStage::InfoTutorialStage() {
  RegisterMethod("ShowDialog", [this] { ShowDialog(); });
}

void InfoTutorialStage::Init(TutorialController& controller, Callback callback) {
  TutorialStage::Init(controller, std::move(callback));
  controller.InitScheme(scheme);
  ShowTurnMessage("YourTurn", delay);
  Invoke("ShowDialog", delay);
}

void InfoTutorialStage::ShowDialog() {
  UITutorialScreen* overlay = tutorialScreen();
  UIGameScreen* screen = gameScreen();
  if (!overlay || !screen) {
    Complete();  // nothing to read and nothing to press: the tutorial must not stop here
    return;
  }
  // The overlay holds the callback and may call it after this stage is gone, so the stage is
  // looked up again at the press.
  Ref<InfoTutorialStage> self(this);
  overlay->ShowDialog(*screen, Text(title), Text(message), Text(button), [self] {
    InfoTutorialStage* stage = self.get();
    // A press after completion is ignored, so Complete is not run twice from here.
    if (!stage || stage->completed()) return;
    if (UITutorialScreen* o = stage->tutorialScreen()) o->Close();
    stage->Complete();
  });
}

}  // namespace dd
