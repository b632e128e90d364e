#include "scene/BotMatchScene.h"

#include "match/LocalDriver.h"
#include "match/ManualController.h"
#include "match/MatchScoreboard.h"
#include "match/Selection.h"
#include "match/SingleMatchController.h"
#include "platform/engine/Engine.h"
#include "scene/BotMatchMode.h"
#include "scene/TableRig.h"
#include "shell/GameController.h"
#include "table/ElementsController.h"
#include "ui/ResultScreenBuilder.h"
#include "ui/UIGameScreen.h"
#include "ui/UIMessageView.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UiTheme.h"

namespace dd {
namespace {

// The human side talks to the game screen only through these calls, each skipped when
// the screen is gone.
ManualController::Screen ScreenCalls(UIGameScreen& screen, ElementsController* router) {
  Ref<UIGameScreen> s(&screen);
  ManualController::Screen calls;
  calls.elementsController = router;
  calls.showMessage = [s](const std::string& text, float seconds) {
    if (s && s->messageView) s->messageView->Show(text, seconds);
  };
  calls.hideMessage = [s] {
    if (s && s->messageView) s->messageView->Hide();
  };
  calls.showTimer = [s](float seconds) {
    if (s) s->timerView.Show(seconds);
  };
  calls.hideTimer = [s] {
    if (s) s->timerView.Hide();
  };
  return calls;
}

MatchScoreboard::Display ScoreCalls(UIGameScreen& screen) {
  Ref<UIGameScreen> s(&screen);
  MatchScoreboard::Display calls;
  calls.showScore = [s](int own, int opponent, const std::string& goal) {
    if (s) s->scoreView.Show(own, opponent, goal);
  };
  calls.showRoundEnd = [s](const std::string& text, float seconds) {
    if (s) s->roundView.Show(text, seconds);
  };
  calls.showTurn = [s](const std::string& text, float seconds) {
    if (s && s->messageView) s->messageView->Show(text, seconds);
  };
  return calls;
}

}  // namespace

BotMatchMode& BotMatchScene::Build(Engine& engine, GameController& hub, const TableRig& table) const {
  // The screens and the driver are made when the mode wakes, outside the scene's build:
  // the UI builders rely on each component waking as it is added.
  auto& mode = engine.CreateGameObject("BotMatchMode").AddComponent<BotMatchMode>();
  mode.choice = {layout, rounds, checkers, 20.0f};
  mode.hub = &hub;
  mode.menuAnimation = table.menuAnimation;
  mode.router = table.router;
  mode.skinColors = table.skinColors;
  mode.uiRoot = uiRoot;
  mode.startAtOnce = startAtOnce;
  return mode;
}

void BotMatchScene::BuildMatch(Engine& engine, BotMatchMode& mode) {
  UiTheme theme = UiTheme::Default();
  Transform& uiRoot = mode.uiRoot ? *mode.uiRoot : engine.CreateGameObject("UI").transform();
  UINavigationController& navigation = BuildNavigation(engine, uiRoot);
  UIGameScreen& gameScreen = BuildGameScreen(engine, uiRoot, theme);
  gameScreen.elementsController = mode.router;
  UIPauseScreen& pauseScreen = BuildPauseScreen(engine, uiRoot, theme);
  UIResultScreen& resultScreen = BuildResultScreen(engine, theme, &uiRoot, &navigation);

  SingleMatchController& driver = LocalDriver::Build(engine, mode.skinColors);
  driver.gameScreen = &gameScreen;

  Selection::RegisterTemplate(engine, {});
  ManualController::Design human;
  human.feedbacks = {{"Perfect", 3}, {"WellDone", 2}, {"Good", 1}};
  ManualController::RegisterTemplate(engine, human, ScreenCalls(gameScreen, mode.router));

  mode.driver = &driver;
  mode.gameScreen = &gameScreen;
  mode.pauseScreen = &pauseScreen;
  mode.resultScreen = &resultScreen;
  mode.scoreboard = &mode.gameObject().AddComponent<MatchScoreboard>();
  mode.scoreboard->display = ScoreCalls(gameScreen);
}

}  // namespace dd
