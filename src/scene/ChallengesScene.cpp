/*
 * Sets up the challenge mode in two stages. Build creates one object carrying the controller and
 * this builder, and only records pointers. Awake later loads the designs, makes the mode's own
 * screens, tutorial and boosters, and fills in the controller's fields. The driver, game screen,
 * result screen and scoreboard are taken from the shared parts, so those must be filled by the
 * time Awake runs.
 */
#include "scene/ChallengesScene.h"

#include "platform/engine/Engine.h"
#include "scene/BoosterScreenLink.h"
#include "scene/ChallengesController.h"
#include "scene/LocalMatchParts.h"
#include "scene/TutorialDesign.h"
#include "scene/TutorialScene.h"
#include "shell/AssetPaths.h"
#include "shell/GameController.h"
#include "table/Booster.h"
#include "table/BoosterController.h"
#include "tutorial/TutorialController.h"
#include "ui/UIChallengeBuilders.h"
#include "ui/UIChallengesScreen.h"
#include "ui/UIConfirmDialog.h"
#include "ui/UIGameScreen.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UIUnlockDialog.h"
#include "ui/UiTheme.h"

namespace dd {

ChallengesController& ChallengesScene::Build(GameController& hub, const LocalMatchParts& parts,
                                             MenuAnimation* menuAnimation, Transform& uiRoot) {
  GameObject& object = hub.engine().CreateGameObject("ChallengesController");
  auto& controller = object.AddComponent<ChallengesController>();
  auto& scene = object.AddComponent<ChallengesScene>();
  scene.hub = &hub;
  // The address is stored, not a copy: pieces put into the parts after this call are still seen in
  // Awake, and the parts must live at least until then.
  scene.parts = &parts;
  scene.menuAnimation = menuAnimation;
  scene.uiRoot = &uiRoot;
  scene.controller = &controller;
  return controller;
}

void ChallengesScene::Awake() {
  // Woken after the mode whose match pieces are made when it wakes.
  if (!controller || !parts || !uiRoot) return;
  Engine& e = engine();
  ChallengesController& c = *controller;
  // Loaded before the screens because buttonsPerPage is needed to build the list screen.
  c.design = ChallengesDesign::ParseFile(AssetPath("challenges.json"), e.log());
  c.menuAnimation = menuAnimation;
  c.driver = parts->driver;
  c.gameScreen = parts->gameScreen;
  c.resultScreen = parts->resultScreen;
  c.scoreboard = parts->scoreboard;
  c.skinColors = parts->skinColors;
  UiTheme theme = UiTheme::Default();
  c.challengesScreen = &BuildChallengesScreen(e, *uiRoot, theme, c.design.buttonsPerPage);
  c.unlockDialog = &BuildUnlockDialog(e, *uiRoot, theme);
  c.tutorialDialog = &BuildConfirmDialog(e, *uiRoot, theme);
  // The tutorial plays on the same game screen and table as the challenges' matches.
  TutorialController& tutorial =
      TutorialScene::Build(e, TutorialDesign::ParseFile(AssetPath("tutorial.json"), e.log()), parts->gameScreen,
                           hub ? hub->playground : nullptr, hub ? hub->dynamicCamera : nullptr, *uiRoot);
  c.tutorialController = &tutorial;
  // The hub and the challenges controller share this one tutorial instance.
  if (hub) hub->tutorialController = &tutorial;
  // The boosters are linked to the game screen, so without one none are made and the controller's
  // boosterController stays null.
  if (parts->gameScreen) {
    auto& boosters = e.CreateGameObject("ChallengeBoosters").AddComponent<BoosterController>();
    boosters.gameScreen = BoosterScreenLink::From(*parts->gameScreen);
    boosters.boosters = {&e.CreateGameObject("ChallengeBooster").AddComponent<Booster>()};
    c.boosterController = &boosters;
  }
}

}  // namespace dd
