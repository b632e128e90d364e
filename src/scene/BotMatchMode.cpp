#include "scene/BotMatchMode.h"

#include "scene/BotMatchScene.h"

#include "audio_text/Localizator.h"
#include "audio_text/SoundManager.h"
#include "match/BotController.h"
#include "match/BotMatchHarness.h"
#include "match/ManualController.h"
#include "match/MatchScoreboard.h"
#include "match/Player.h"
#include "match/SingleMatchController.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "shell/GameController.h"
#include "shell/GameSettings.h"
#include "table/DynamicCamera.h"
#include "table/ElementsController.h"
#include "table/MenuAnimation.h"
#include "table/Playground.h"
#include "ui/UIGameScreen.h"
#include "ui/UIInputSurface.h"
#include "ui/UIMessageView.h"
#include "ui/UIPauseScreen.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UIResultScreen.h"
#include "ui/UITabButtonsPanel.h"

namespace dd {

BotMatchMode::BotMatchMode() {
  RegisterMethod("StartMatch", [this] { StartMatch(); });
}

void BotMatchMode::Awake() { BotMatchScene::BuildMatch(engine(), *this); }

void BotMatchMode::Start() {
  WireTouches();
  if (gameScreen)
    gameScreen->onMenuClicked.Subscribe([this] {
      if (driver) driver->OnMenuClicked();
    });
  // Resume brings the game screen back as it was (timer and message kept).
  if (driver && gameScreen) driver->onResumed.Subscribe([this] { gameScreen->Show(); });
  // A menu the driver closed itself (its match ended under it) leaves the same way.
  if (driver && gameScreen) driver->onMenuClosed.Subscribe([this] { gameScreen->Show(); });
  if (driver && pauseScreen)
    driver->onPauseMenu.Subscribe([this](bool restartable) {
      ShowSoundTabs();
      pauseScreen->Show(
          [this](UIPauseScreen::Command c) {
            driver->OnPauseCommand(static_cast<SingleMatchController::PauseCommand>(static_cast<int>(c)));
          },
          restartable);
    });
  // After the hub's own start (which lays out the idle table): the order of starts is
  // not promised, so the match begins on the next pass of delayed calls.
  if (startAtOnce) Invoke("StartMatch", 0.0f);
}

void BotMatchMode::Init(GameController& hubController) {
  hub = &hubController;
  Ref<BotMatchMode> self(this);
  hub->onLocalizationUpdated.Subscribe([self] {
    BotMatchMode* mode = self.get();
    if (!mode) return;
    if (mode->gameScreen) mode->gameScreen->UpdateLocalization();
    if (mode->pauseScreen) mode->pauseScreen->UpdateLocalization();
    if (mode->resultScreen) mode->resultScreen->UpdateLocalization();
  });
}

void BotMatchMode::Show(std::function<void()> callback) {
  callback_ = std::move(callback);
  StartMatch();
}

void BotMatchMode::FinishGame() {
  inGame_ = false;
  ClearSides();
  if (resultScreen && resultScreen->show()) resultScreen->Close();
  if (hub) {
    hub->ShowDefaultPlayground();
    if (UIPlayerPanel* panel = hub->playerPanel.get()) panel->Show(true, true, true, true);
  }
  auto cb = std::move(callback_);
  callback_ = nullptr;
  if (cb) cb();
}

void BotMatchMode::ShowSoundTabs() {
  UITabButtonsPanel* tabs = pauseScreen ? pauseScreen->soundsPanel.get() : nullptr;
  SoundManager* sound = SoundManager::Find(engine());
  if (!tabs || !sound) return;
  Engine& e = engine();
  tabs->Init(
      sound->soundOption(),
      [this](int option) {
        if (driver) driver->OnPauseSound(option);
      },
      {Localizator::GetTextByTag(e, "Off"), Localizator::GetTextByTag(e, "Sfx"), Localizator::GetTextByTag(e, "All")});
}

void BotMatchMode::WireTouches() {
  if (!gameScreen || !router || !gameScreen->inputSurface) return;
  UIInputSurface& surface = *gameScreen->inputSurface;
  Ref<ElementsController> r(router);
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

void BotMatchMode::Update() {
  // The router measures its safe dragging area on the screen it is shown on.
  if (!router) return;
  if (Input* input = engine().services().Get<Input>())
    if (input->screenWidth() > 0 && input->screenHeight() > 0)
      router->SetScreenSize({static_cast<float>(input->screenWidth()), static_cast<float>(input->screenHeight())});
}

void BotMatchMode::ClearSides() {
  if (human_) engine().Destroy(human_->gameObject());
  if (bot_) engine().Destroy(bot_->gameObject());
  players_.clear();
}

void BotMatchMode::StartMatch() {
  if (!driver || !hub || !hub->gameSettings || !hub->playground) {
    engine().log().Error("play bot: the table, the driver or the settings are missing");
    return;
  }
  inGame_ = true;
  // The table is the match's now: the panel over it would cover the turn timer.
  if (UIPlayerPanel* panel = hub->playerPanel.get()) panel->Hide();
  if (menuAnimation) menuAnimation->Stop();
  // The dice roll in the person's own view: a turn or a backed-off camera left by the
  // previous match goes back, rather than lingering until the first round starts.
  if (DynamicCamera* camera = DynamicCamera::Find(engine())) {
    camera->SetRotation(hub->playground->GetDefaultRotation(0));
    camera->ResetArea();
  }
  ClearSides();
  players_ = {std::make_shared<Player>(0, hub->data().player.skin), std::make_shared<Player>(1, 1)};
  if (gameScreen && !skinColors.empty()) {
    auto wears = [this](int skin) { return skinColors[skin >= 0 && size_t(skin) < skinColors.size() ? skin : 0]; };
    gameScreen->scoreView.SetSideColors(wears(players_[0]->skin), wears(players_[1]->skin));
  }

  GameObject* humanObject = engine().Instantiate(ManualController::TEMPLATE_NAME);
  human_ = humanObject ? humanObject->GetComponent<ManualController>() : nullptr;
  if (human_) human_->Init(players_[0]);
  auto& botObject = engine().CreateGameObject("Bot");
  bot_ = &botObject.AddComponent<BotController>();
  BotMatchHarness::ConfigureBot(*bot_);
  bot_->Init(players_[1]);

  MatchController::Config config;
  config.force = hub->gameSettings->force;
  config.type = choice.layout;
  config.checkers = choice.checkers;
  config.rounds = choice.rounds;
  config.timeLimit = choice.timeLimit;
  if (gameScreen) gameScreen->Show(false);
  if (scoreboard) scoreboard->Begin(config.rounds);
  driver->Init(
      config, hub->playground,
      [this](MatchController::State state, const Match& match) {
        OnMatchComplete(static_cast<int>(state), match.GetWinner());
      },
      players_, scoreboard, -1, true);
}

void BotMatchMode::OnMatchComplete(int state, int winner) {
  auto s = static_cast<MatchController::State>(state);
  if (s == MatchController::State::Restarted) {
    Invoke("StartMatch", 0.0f);
    return;
  }
  if (gameScreen) gameScreen->Close();
  if (s == MatchController::State::Aborted) {
    if (startAtOnce)
      engine().application().Quit();
    else
      FinishGame();
    return;
  }
  // The fanfare is for the person's win only.
  if (SoundManager* sound = SoundManager::Find(engine()); sound && winner == 0)
    sound->PlaySound(SoundManager::Sound::Victory);
  std::string text = Localizator::GetTextByTag(engine(), winner == 0 ? "Victory" : "Loss");
  if (!resultScreen) {
    if (startAtOnce)
      Invoke("StartMatch", 2.0f);
    else
      FinishGame();
    return;
  }
  // From the menu the result leads back to it; `--play bot` plays on.
  if (startAtOnce)
    resultScreen->Show(text, [this] { Invoke("StartMatch", 0.0f); });
  else
    resultScreen->Show(text, [this] { FinishGame(); });
  if (scoreboard) resultScreen->ShowScore(scoreboard->MatchScoreText());
}

}  // namespace dd
