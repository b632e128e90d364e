#include "scene/ChallengesScene.h"

#include "platform/engine/Engine.h"
#include "scene/BoosterScreenLink.h"
#include "scene/BotMatchMode.h"
#include "scene/ChallengesController.h"
#include "shell/AssetPaths.h"
#include "shell/GameController.h"
#include "table/Booster.h"
#include "table/BoosterController.h"
#include "ui/UIChallengeBuilders.h"
#include "ui/UIChallengesScreen.h"
#include "ui/UIGameScreen.h"
#include "ui/UIUnlockDialog.h"
#include "ui/UiTheme.h"

namespace dd {

ChallengesController& ChallengesScene::Build(GameController& hub, const BotMatchMode& match, Transform& uiRoot) {
  GameObject& object = hub.engine().CreateGameObject("ChallengesController");
  auto& controller = object.AddComponent<ChallengesController>();
  auto& scene = object.AddComponent<ChallengesScene>();
  scene.hub = &hub;
  scene.match = &match;
  scene.uiRoot = &uiRoot;
  scene.controller = &controller;
  return controller;
}

void ChallengesScene::Awake() {
  // Woken after the local match, whose pieces are made when it wakes.
  if (!controller || !match || !uiRoot) return;
  Engine& e = engine();
  ChallengesController& c = *controller;
  c.design = ChallengesDesign::ParseFile(AssetPath("challenges.json"), e.log());
  c.menuAnimation = match->menuAnimation;
  c.driver = match->driver;
  c.gameScreen = match->gameScreen;
  c.resultScreen = match->resultScreen;
  c.scoreboard = match->scoreboard;
  c.skinColors = match->skinColors;
  UiTheme theme = UiTheme::Default();
  c.challengesScreen = &BuildChallengesScreen(e, *uiRoot, theme, c.design.buttonsPerPage);
  c.unlockDialog = &BuildUnlockDialog(e, *uiRoot, theme);
  if (match->gameScreen) {
    auto& boosters = e.CreateGameObject("ChallengeBoosters").AddComponent<BoosterController>();
    boosters.gameScreen = BoosterScreenLink::From(*match->gameScreen);
    boosters.boosters = {&e.CreateGameObject("ChallengeBooster").AddComponent<Booster>()};
    c.boosterController = &boosters;
  }
}

}  // namespace dd
