/*
 * Puts together the screens around an online match and connects them to its driver. A set of parts
 * comes either from Build, which creates screens and templates, or from Borrow, which points at
 * another mode's. Wire then ties touches and menu to one driver, with WireMenu carrying events
 * both ways between the driver, the game screen and the pause screen. The callbacks reach screens
 * and drivers through Refs tested when they fire, so one that outlives its target does nothing.
 */
#include "scene/OnlineMatchParts.h"

#include "audio_text/Localizator.h"
#include "audio_text/SoundManager.h"
#include "match/ManualController.h"
#include "match/MatchScoreboard.h"
#include "match/RoundDriver.h"
#include "match/Selection.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Clipboard.h"
#include "scene/LocalMatchParts.h"
#include "table/ElementsController.h"
#include "ui/ResultScreenBuilder.h"
#include "ui/UIGameScreen.h"
#include "ui/UIInputSurface.h"
#include "ui/UIMessageView.h"
#include "ui/UINavigationController.h"
#include "ui/UIOpponentPanel.h"
#include "ui/UIPauseScreen.h"
#include "ui/UIResultScreen.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UITabButtonsPanel.h"
#include "ui/UIWaitingScreen.h"
#include "ui/UiTheme.h"

namespace dd {

void OnlineMatchParts::Build(Engine& engine, ElementsController* router) {
  UiTheme theme = UiTheme::Default();
  GameObject& uiRoot = engine.CreateGameObject("UI");
  // Navigation is made before the screens because the result screen takes a pointer to it.
  UINavigationController& navigation = BuildNavigation(engine, uiRoot.transform());
  UIGameScreen& game = BuildGameScreen(engine, uiRoot.transform(), theme);
  game.elementsController = router;
  gameScreen = &game;
  pauseScreen = &BuildPauseScreen(engine, uiRoot.transform(), theme);
  waitingScreen = &BuildWaitingScreen(engine, uiRoot.transform(), theme);
  WireCopy(engine, *waitingScreen);
  opponentPanel = &BuildOpponentPanel(engine, uiRoot.transform(), theme);
  resultScreen = &BuildResultScreen(engine, theme, &uiRoot.transform(), &navigation);

  Selection::RegisterTemplate(engine, {});
  ManualController::Design human;
  human.feedbacks = {{"Perfect", 3}, {"WellDone", 2}, {"Good", 1}};
  // OnlineMatchMode creates the person's controller by template name, so this registration has to
  // come before a match is ready. The calls are bound to the game screen built above.
  ManualController::RegisterTemplate(engine, human, LocalMatchParts::ScreenCalls(game, router));
}

OnlineMatchParts OnlineMatchParts::Borrow(const LocalMatchParts& local, Ref<UIWaitingScreen> waiting,
                                          Ref<UIOpponentPanel> opponent) {
  OnlineMatchParts parts;
  parts.gameScreen = local.gameScreen;
  parts.pauseScreen = local.pauseScreen;
  parts.resultScreen = local.resultScreen;
  parts.waitingScreen = waiting;
  parts.opponentPanel = opponent;
  // Nothing is created, registered or subscribed for a borrowed set: the lender must already have
  // done that, Copy button included. The flag makes Wire skip the touches.
  parts.borrowed = true;
  return parts;
}

void OnlineMatchParts::WireCopy(Engine& engine, UIWaitingScreen& waiting) {
  Ref<UIWaitingScreen> screen(&waiting);
  Engine* e = &engine;
  waiting.onCopyClicked.Subscribe([screen, e](const std::string& code) {
    // The clipboard is looked up at each click. Without one the handler returns early, so the
    // screen confirms a copy only after the text was handed over.
    Clipboard* clipboard = e->services().Get<Clipboard>();
    if (!clipboard) return;
    clipboard->SetText(code);
    if (UIWaitingScreen* w = screen.get()) w->ShowCopied();
  });
}

void OnlineMatchParts::Wire(Engine& engine, RoundDriver& driver, ElementsController* router) {
  UIGameScreen* game = gameScreen.get();
  // Without a game screen nothing is wired at all, the pause menu included.
  if (!game) return;
  // A borrowed screen's touches reach the router already: twice would shoot twice.
  if (!borrowed && router && game->inputSurface) LocalMatchParts::ConnectTouches(*game->inputSurface, *router);
  WireMenu(engine, driver, *game, pauseScreen.get());
}

void OnlineMatchParts::WireMenu(Engine& engine, RoundDriver& driver, UIGameScreen& game, UIPauseScreen* pauseScreen) {
  Ref<RoundDriver> d(&driver);
  Ref<UIGameScreen> screen(&game);
  // Each call adds another subscription to the game screen's button. On a shared screen one click
  // reaches the handler of every driver wired to it, and the handlers of destroyed drivers fall
  // through on the null Ref.
  game.onMenuClicked.Subscribe([d] {
    if (RoundDriver* r = d.get()) r->OnMenuClicked();
  });
  // The menu never paused the match: resuming just shows the screen again.
  auto showGame = [screen] {
    if (UIGameScreen* g = screen.get()) g->Show();
  };
  driver.onResumed.Subscribe(showGame);
  driver.onMenuClosed.Subscribe(showGame);
  Ref<UIPauseScreen> pause(pauseScreen);
  Engine* e = &engine;
  // Runs on each opening of the menu, so the sound tabs pick up the current option and the current
  // language every time. The event's flag is ignored, and without a pause screen the event has no
  // effect.
  driver.onPauseMenu.Subscribe([d, pause, e](bool) {
    UIPauseScreen* p = pause.get();
    if (!p) return;
    if (UITabButtonsPanel* tabs = p->soundsPanel.get())
      if (SoundManager* sound = SoundManager::Find(*e))
        tabs->Init(sound->soundOption(),
                   [d](int option) {
                     if (RoundDriver* r = d.get()) r->OnPauseSound(option);
                   },
                   {Localizator::GetTextByTag(*e, "Off"), Localizator::GetTextByTag(*e, "Sfx"),
                    Localizator::GetTextByTag(*e, "All")});
    p->Show(
        [d](UIPauseScreen::Command c) {
          // The command crosses from the screen's enum to the driver's by its number alone. The
          // two enums must keep the same order and values; reordering one would make a button
          // trigger a different command.
          if (RoundDriver* r = d.get()) r->OnPauseCommand(static_cast<RoundDriver::PauseCommand>(static_cast<int>(c)));
        },
        false);
  });
}

MatchScoreboard& OnlineMatchParts::AddScoreChip(GameObject& owner, UIGameScreen& game) {
  auto& scoreboard = owner.AddComponent<MatchScoreboard>();
  scoreboard.display.showScore = LocalMatchParts::ScoreCalls(game).showScore;
  return scoreboard;
}

void OnlineMatchParts::ShowTurn(Engine& engine, UIOpponentPanel* panel, UIGameScreen* game, bool opponents,
                                float limit) {
  UIMessageView* message = game ? game->messageView.get() : nullptr;
  // The translated cue is needed in both branches: the opponent's turn shows it, and the player's
  // own turn compares the visible text with it. Only an exact match is hidden, so another message
  // that is still up stays.
  const std::string cue = Localizator::GetTextByTag(engine, "OpponentsTurn");
  if (!opponents) {
    if (panel) panel->timerView.Hide();
    // A side that greets nobody (the bot playing the person's side) would otherwise
    // leave the opponent's cue up through its own turn.
    if (message && message->shown() && message->text && message->text->text() == cue) message->Hide();
    return;
  }
  // The ring and the message get the same limit, so the cue is timed to the turn it announces.
  if (panel) panel->timerView.Show(limit);
  if (message) message->Show(cue, limit);
}

}  // namespace dd
