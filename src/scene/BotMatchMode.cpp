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

void BotMatchMode::Awake() { parts.Build(engine(), gameObject(), "Human"); }

void BotMatchMode::Start() {
  parts.Wire(*this);
  // After the hub's own start (which lays out the idle table): the order of starts is
  // not promised, so the match begins on the next pass of delayed calls.
  if (startAtOnce) Invoke("StartMatch", 0.0f);
}

void BotMatchMode::Init(GameController& hubController) {
  hub = &hubController;
  Ref<BotMatchMode> self(this);
  hub->onLocalizationUpdated.Subscribe([self] {
    BotMatchMode* mode = self.get();
    if (mode) mode->parts.UpdateLocalization();
  });
}

void BotMatchMode::Show(std::function<void()> callback) {
  callback_ = std::move(callback);
  StartMatch();
}

void BotMatchMode::FinishGame() {
  inGame_ = false;
  ClearSides();
  if (UIResultScreen* result = parts.resultScreen; result && result->show()) result->Close();
  if (hub) {
    hub->ShowDefaultPlayground();
    if (UIPlayerPanel* panel = hub->playerPanel.get()) panel->Show(true, true, true, true);
  }
  auto cb = std::move(callback_);
  callback_ = nullptr;
  if (cb) cb();
}

void BotMatchMode::Update() { parts.FollowScreenSize(engine()); }

void BotMatchMode::ClearSides() {
  if (human_) engine().Destroy(human_->gameObject());
  if (bot_) engine().Destroy(bot_->gameObject());
  players_.clear();
}

void BotMatchMode::StartMatch() {
  if (!parts.driver || !hub || !hub->gameSettings || !hub->playground) {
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
  parts.ShowSideColors(players_[0]->skin, players_[1]->skin);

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
  if (parts.gameScreen) parts.gameScreen->Show(false);
  if (parts.scoreboard) parts.scoreboard->Begin(config.rounds);
  parts.driver->Init(
      config, hub->playground,
      [this](MatchController::State state, const Match& match) {
        OnMatchComplete(static_cast<int>(state), match.GetWinner());
      },
      players_, parts.scoreboard, -1, true);
}

void BotMatchMode::OnMatchComplete(int state, int winner) {
  UIGameScreen* gameScreen = parts.gameScreen;
  UIResultScreen* resultScreen = parts.resultScreen;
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
  if (parts.scoreboard) resultScreen->ShowScore(parts.scoreboard->MatchScoreText());
}

}  // namespace dd
