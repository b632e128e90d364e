/*
 * Plays match after match between the person and a bot, driven by a FakeMatchController, with no
 * menus in between. Build only fills in fields; Awake then makes the driver and the boosters on
 * lent or own screens, Start wires them and queues the first match, and the end of a match queues
 * the next one. The side drawn into id_ ties a match together: it turns the camera, picks the
 * skins, decides which player each controller gets and tells a victory from a loss.
 */
#include "scene/FakeMatchMode.h"

#include <string>

#include "audio_text/Localizator.h"
#include "audio_text/SoundManager.h"
#include "match/BotController.h"
#include "match/BotMatchHarness.h"
#include "match/ManualController.h"
#include "match/Player.h"
#include "match/Selection.h"
#include "online/FakeMatchController.h"
#include "online/FakeMatchControllerSetup.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "progression/GameData.h"
#include "scene/BoosterScreenLink.h"
#include "scene/LocalMatchParts.h"
#include "scene/TableRig.h"
#include "shell/GameController.h"
#include "shell/GameSettings.h"
#include "table/Booster.h"
#include "table/BoosterController.h"
#include "table/DynamicCamera.h"
#include "table/ElementsController.h"
#include "table/MenuAnimation.h"
#include "table/Playground.h"
#include "ui/ResultScreenBuilder.h"
#include "ui/UIGameScreen.h"
#include "ui/UIInputSurface.h"
#include "ui/UIMainMenuScreen.h"
#include "ui/UIMessageView.h"
#include "ui/UINavigationController.h"
#include "ui/UIOpponentPanel.h"
#include "ui/UIPauseScreen.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UIResultScreen.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UITabButtonsPanel.h"
#include "ui/UIWaitingScreen.h"
#include "ui/UiTheme.h"

namespace dd {
namespace {

// The made-up opponent: a rank near a beginner's, and any skin the table has.
constexpr int kFakeRankLow = 1;
// Inclusive. Range leaves out its upper bound, as drawing a side with Range(0, 2) relies on, so
// StartMatch passes 13 to let rank 12 come up.
constexpr int kFakeRankHigh = 12;

}  // namespace

void FakeMatchMode::Build(Engine& engine, GameController& hub, const TableRig& table, int layout,
                          OnlineMatchParts::Lender screens) {
  // The fields are filled after AddComponent returns, so this counts on Awake running later:
  // BuildScreens reads lender_ and router.
  auto& mode = engine.CreateGameObject("FakeMatchMode").AddComponent<FakeMatchMode>();
  mode.layout = layout;
  mode.hub = &hub;
  mode.menuAnimation = table.menuAnimation;
  mode.router = table.router;
  mode.lender_ = std::move(screens);
}

void FakeMatchMode::Awake() { BuildScreens(); }

FakeMatchMode::FakeMatchMode() {
  // Invoke finds the method by this name, so the string has to match the ones in Start and
  // OnMatchComplete.
  RegisterMethod("StartMatch", [this] { StartMatch(); });
}

void FakeMatchMode::BuildScreens() {
  Engine& e = engine();
  // The lender is called here and not in Build, so it hands over the flow's screens as they are
  // when this object wakes.
  if (lender_) parts_ = lender_();
  // Covers both no lender and a lender without a game screen; the reference below needs gameScreen
  // to be set.
  if (!parts_.gameScreen) parts_.Build(e, router);
  UIGameScreen& game = *parts_.gameScreen;

  FakeMatchController& driver = FakeMatchControllerSetup::Build(e);
  driver.gameScreen = &game;
  driver.waitingScreen = parts_.waitingScreen;
  driver.opponentPanel = parts_.opponentPanel;
  driver_ = &driver;

  auto& boosters = e.CreateGameObject("BoosterController").AddComponent<BoosterController>();
  boosters.gameScreen = BoosterScreenLink::From(game);
  boosters.boosters = {&e.CreateGameObject("Booster").AddComponent<Booster>()};
  boosters_ = &boosters;
  driver.boosterController = &boosters;
}

void FakeMatchMode::Start() {
  if (FakeMatchController* d = driver_.get()) parts_.Wire(engine(), *d, router);
  Invoke("StartMatch", 0.0f);
}

void FakeMatchMode::Update() { LocalMatchParts::FollowScreenSize(engine(), router); }

// Before the first match both Refs are empty and there is nothing to destroy. Clearing players_
// gives up only this mode's share of each player.
void FakeMatchMode::ClearSides() {
  if (human_) engine().Destroy(human_->gameObject());
  if (bot_) engine().Destroy(bot_->gameObject());
  players_.clear();
}

// The stock is taken first and the count read afterwards, so the offer follows what is left. A
// kind the player has no entry for turns the offer off.
void FakeMatchMode::OnBoosterUsed(int kind) {
  if (!hub) return;
  GameData::Player::Booster* stock = hub->data().player.GetBooster(kind);
  if (stock) BoosterController::TakeFromStock(stock->count);
  if (BoosterController* b = boosters_.get()) b->available = stock && stock->count > 0;
}

// Sets up a whole match from nothing, so it serves the first match and each later one alike. With
// the table, driver or settings missing it logs and returns, and no further match is queued.
void FakeMatchMode::StartMatch() {
  FakeMatchController* driver = driver_.get();
  if (!driver || !hub || !hub->gameSettings || !hub->playground) {
    engine().log().Error("play fake: the table, the driver or the settings are missing");
    return;
  }
  if (menuAnimation) menuAnimation->Stop();
  // This run plays match after match instead of the menus: the menu and the player's
  // panel would stand over the table and its turn timer.
  if (UIMainMenuScreen* menu = hub->mainMenuScreen.get(); menu && menu->show()) menu->Close();
  if (UIPlayerPanel* panel = hub->playerPanel.get()) panel->Hide();
  Random& random = engine().random();
  // The side a room's roles would have given this device.
  id_ = random.Range(0, 2);
  if (DynamicCamera* camera = DynamicCamera::Find(engine())) {
    camera->SetRotation(hub->playground->GetDefaultRotation(id_));
    camera->ResetArea();
  }
  ClearSides();
  // Sides are 0 and 1, so with id_ 1 the opponent is 0. The same numbers index players_.
  const int opponent = 1 - id_;
  players_ = {std::make_shared<Player>(0), std::make_shared<Player>(1)};
  players_[size_t(id_)]->skin = hub->data().player.skin;
  // Any skin but the player's own, so the two sides never look alike.
  players_[size_t(opponent)]->skin = hub->data().player.skin == 1 ? 0 : 1;

  GameObject* humanObject = engine().Instantiate(ManualController::TEMPLATE_NAME);
  human_ = humanObject ? humanObject->GetComponent<ManualController>() : nullptr;
  if (human_) human_->Init(players_[size_t(id_)]);
  bot_ = &engine().CreateGameObject("Bot").AddComponent<BotController>();
  BotMatchHarness::ConfigureBot(*bot_);
  bot_->Init(players_[size_t(opponent)]);

  if (UIOpponentPanel* panel = parts_.opponentPanel.get()) {
    panel->Show();
    panel->SetRank(random.Range(kFakeRankLow, kFakeRankHigh + 1), opponent);
  }
  if (BoosterController* b = boosters_.get()) {
    const GameData::Player::Booster* stock = hub->data().player.GetBooster(0);
    b->Init(stock && stock->count > 0, [this](int kind) { OnBoosterUsed(kind); });
  }

  const GameSettings::Multiplayer& online = hub->gameSettings->multiplayer;
  MatchController::Config config;
  config.force = hub->gameSettings->force;
  config.type = layout;
  config.checkers = online.GetCheckers(layout, &engine().log());
  // A level the online list does not cover plays as the headless run plays it.
  if (config.checkers < 1) config.checkers = BotMatchOptions{}.checkers;
  // With a single round, the winner of the last round is the winner of the match.
  config.rounds = 1;
  config.timeLimit = online.timeLimit;
  config.startDelay = online.startDelay;
  // Comes last because it receives the finished players and config. A match without a round
  // reports winner -1, which equals neither side.
  driver->Init(
      id_, config, hub->playground,
      [this](MatchController::State state, const Match& match) {
        OnMatchComplete(static_cast<int>(state), match.round() ? match.round()->winner() : -1);
      },
      players_);
}

// An aborted match quits the application. Otherwise the person has won only if winner equals id_;
// anything else, -1 included, shows the loss text. The next match waits for the result screen's
// callback or, without that screen, for two seconds.
void FakeMatchMode::OnMatchComplete(int state, int winner) {
  auto s = static_cast<MatchController::State>(state);
  if (UIOpponentPanel* panel = parts_.opponentPanel.get()) panel->Hide();
  if (parts_.gameScreen) parts_.gameScreen->Close();
  if (s == MatchController::State::Aborted) {
    engine().application().Quit();
    return;
  }
  if (SoundManager* sound = SoundManager::Find(engine()); sound && winner == id_)
    sound->PlaySound(SoundManager::Sound::Victory);
  std::string text = Localizator::GetTextByTag(engine(), winner == id_ ? "Victory" : "Loss");
  if (UIResultScreen* result = parts_.resultScreen.get())
    result->Show(text, [this] { Invoke("StartMatch", 0.0f); });
  else
    Invoke("StartMatch", 2.0f);
}

}  // namespace dd
