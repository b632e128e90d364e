/*
 * Builds and wires the screens, driver, person's side template and scoreboard that local match
 * modes share. Build comes first, because Wire, ShowSideColors and UpdateLocalization work on the
 * pointers it fills and skip those still null. Wire then leads touches from the game screen into
 * the router, and menu events from the screens to the driver and back. The callbacks hold Refs and
 * test them on each call, so a screen or driver destroyed earlier is skipped instead of being
 * dereferenced.
 */
#include "scene/LocalMatchParts.h"

#include "audio_text/Localizator.h"
#include "audio_text/SoundManager.h"
#include "match/LocalDriver.h"
#include "match/ManualController.h"
#include "match/MatchScoreboard.h"
#include "match/Selection.h"
#include "match/SingleMatchController.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "table/ElementsController.h"
#include "ui/ResultScreenBuilder.h"
#include "ui/UIGameScreen.h"
#include "ui/UIInputSurface.h"
#include "ui/UIMessageView.h"
#include "ui/UINavigationController.h"
#include "ui/UIPauseScreen.h"
#include "ui/UIResultScreen.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UITabButtonsPanel.h"
#include "ui/UiTheme.h"

namespace dd {
MatchScoreboard::Display LocalMatchParts::ScoreCalls(UIGameScreen& screen) {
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

namespace {

// The pause menu's sound switch shows the current choice and reports to the driver.
void ShowSoundTabs(Engine& engine, UIPauseScreen& pause, Ref<SingleMatchController> driver) {
  UITabButtonsPanel* tabs = pause.soundsPanel.get();
  SoundManager* sound = SoundManager::Find(engine);
  if (!tabs || !sound) return;
  // The order of the labels matters: the current sound option picks the tab to start on, and the
  // number of the chosen tab goes to OnPauseSound as the new option.
  tabs->Init(sound->soundOption(),
             [driver](int option) {
               if (driver) driver->OnPauseSound(option);
             },
             {Localizator::GetTextByTag(engine, "Off"), Localizator::GetTextByTag(engine, "Sfx"),
              Localizator::GetTextByTag(engine, "All")});
}

}  // namespace

void LocalMatchParts::Build(Engine& engine, GameObject& owner, const std::string& humanTitle) {
  UiTheme theme = UiTheme::Default();
  // Without a given root a new "UI" object holds the screens; `uiRoot` itself stays null then.
  Transform& root = uiRoot ? *uiRoot : engine.CreateGameObject("UI").transform();
  UINavigationController& navigation = BuildNavigation(engine, root);
  gameScreen = &BuildGameScreen(engine, root, theme);
  gameScreen->elementsController = router;
  pauseScreen = &BuildPauseScreen(engine, root, theme);
  resultScreen = &BuildResultScreen(engine, theme, &root, &navigation);

  driver = &LocalDriver::Build(engine, skinColors);
  driver->gameScreen = gameScreen;

  Selection::RegisterTemplate(engine, {});
  ManualController::Design human;
  human.feedbacks = {{"Perfect", 3}, {"WellDone", 2}, {"Good", 1}};
  human.title = humanTitle;
  // The template keeps these screen calls, so sides instantiated from it by name, as the
  // multiplayer mode does, talk to this game screen and router. The game screen must therefore
  // exist before this line.
  ManualController::RegisterTemplate(engine, human, LocalMatchParts::ScreenCalls(*gameScreen, router));

  scoreboard = &owner.AddComponent<MatchScoreboard>();
  scoreboard->display = ScoreCalls(*gameScreen);
}

// Each part is wired as far as its pieces exist: touches need no driver, the menu button and
// resume need the driver and the game screen, and a missing pause screen leaves out only the pause
// menu.
void LocalMatchParts::Wire(Component& mode) {
  if (gameScreen && router && gameScreen->inputSurface) ConnectTouches(*gameScreen->inputSurface, *router);
  if (!driver || !gameScreen) return;
  Ref<SingleMatchController> d(driver);
  Ref<UIGameScreen> screen(gameScreen);
  gameScreen->onMenuClicked.Subscribe([d] {
    if (d) d->OnMenuClicked();
  });
  // Resume brings the game screen back as it was (timer and message kept); a menu the
  // driver closed itself (its match ended under it) leaves the same way.
  auto showGame = [screen] {
    if (screen) screen->Show();
  };
  driver->onResumed.Subscribe(showGame);
  driver->onMenuClosed.Subscribe(showGame);
  if (!pauseScreen) return;
  Ref<UIPauseScreen> pause(pauseScreen);
  // Captured as a plain pointer, unlike the Refs beside it, so the engine must outlive the
  // subscription.
  Engine* engine = &mode.engine();
  driver->onPauseMenu.Subscribe([d, pause, engine](bool restartable) {
    if (!d || !pause) return;
    // Set again on each opening, because the sound choice may have changed since the last one.
    ShowSoundTabs(*engine, *pause, d);
    pause->Show(
        [d](UIPauseScreen::Command c) {
          // The command crosses from one enum to the other through its number, so both must keep
          // the same order: a value added to one belongs at the same place in the other.
          if (d) d->OnPauseCommand(static_cast<SingleMatchController::PauseCommand>(static_cast<int>(c)));
        },
        restartable);
  });
}

void LocalMatchParts::UpdateLocalization() {
  if (gameScreen) gameScreen->UpdateLocalization();
  if (pauseScreen) pauseScreen->UpdateLocalization();
  if (resultScreen) resultScreen->UpdateLocalization();
}

void LocalMatchParts::FollowScreenSize(Engine& engine) { FollowScreenSize(engine, router); }

void LocalMatchParts::FollowScreenSize(Engine& engine, ElementsController* router) {
  if (!router) return;
  // A width or height of zero, as before a window has its size, leaves the router's last size in
  // place.
  if (Input* input = engine.services().Get<Input>())
    if (input->screenWidth() > 0 && input->screenHeight() > 0)
      router->SetScreenSize({static_cast<float>(input->screenWidth()), static_cast<float>(input->screenHeight())});
}

void LocalMatchParts::ShowSideColors(int ownSkin, int opponentSkin) const {
  if (!gameScreen || skinColors.empty()) return;
  // A skin outside the list takes the first colour: with 4 colours, skin 3 gets its own, while 4
  // and -1 both get colour 0. The return above for an empty list keeps index 0 valid.
  auto wears = [this](int skin) { return skinColors[skin >= 0 && size_t(skin) < skinColors.size() ? skin : 0]; };
  gameScreen->scoreView.SetSideColors(wears(ownSkin), wears(opponentSkin));
}

ManualController::Screen LocalMatchParts::ScreenCalls(UIGameScreen& screen, ElementsController* router) {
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

void LocalMatchParts::ConnectTouches(UIInputSurface& surface, ElementsController& router) {
  Ref<ElementsController> r(&router);
  surface.onPointerDown.Subscribe([r](int id, Vector2 p) {
    if (r) r->OnPointerDown(id, p);
  });
  surface.onBeginDrag.Subscribe([r](int id, Vector2 p) {
    if (r) r->OnBeginDrag(id, p);
  });
  surface.onDrag.Subscribe([r](int id, Vector2 p) {
    if (r) r->OnDrag(id, p);
  });
  surface.onEndDrag.Subscribe([r](int id, Vector2 p) {
    if (r) r->OnEndDrag(id, p);
  });
  surface.onPointerUp.Subscribe([r](int id, Vector2 p) {
    if (r) r->OnPointerUp(id, p);
  });
  surface.onPointerCancel.Subscribe([r](int id) {
    if (r) r->OnPointerCancel(id);
  });
}

}  // namespace dd
