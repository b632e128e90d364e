#include "shell/GameController.h"

#include <algorithm>
#include <cmath>

#include "audio_text/Localizator.h"
#include "audio_text/SoundManager.h"
#include "platform/engine/Engine.h"
#include "shell/GameResources.h"
#include "shell/GameSettings.h"
#include "table/DynamicCamera.h"
#include "table/MenuAnimation.h"
#include "table/Playground.h"

namespace dd {

GameData& GameController::data() const { return resources_->data; }

DataStorage* GameController::storage() const { return resources_ ? resources_->storage : nullptr; }

int GameController::GetPoints() const {
  int multiplier = gameSettings ? static_cast<int>(gameSettings->challenges.multiplier()) : 0;
  return data().challenges.GetPoints(multiplier) + data().player.stars;
}

void GameController::Start() {
  InitResources();
  InitServices();
  PlaceCamera();
  // The mode controllers, menus and platform services join the start here, in their
  // order, as they arrive in the game.
  ShowDefaultPlayground();
}

void GameController::PlaceCamera() {
  if (!dynamicCamera || !playground) return;
  Vector3 size = playground->bounds.size();
  dynamicCamera->SetBasePosition(std::sqrt(size.x * size.x + size.z * size.z));
}

void GameController::ShowDefaultPlayground() {
  if (playground) playground->InitScheme(0);
  if (menuAnimation) menuAnimation->Play();
}

void GameController::InitServices() {
  soundManager_ = SoundManager::Find(engine());
  if (soundManager_)
    soundManager_->SetMenuSnapshot();
  else
    engine().log().Warning("No sound service: the game runs silent");
  localizator_ = Localizator::Find(engine());
  if (!localizator_) engine().log().Warning("No localisation service: texts show as their tags");
}

// ---- resources and stored data ----------------------------------------------------

void GameController::InitResources() {
  if (GameResources* existing = GameResources::Find(engine())) {
    // The scene was loaded before in this process: the live data is used unchanged.
    resources_ = existing;
    return;
  }
  resources_ = GameResources::Instantiate(engine());
  if (!resources_) {
    engine().log().Error("GameResources template missing: running on unsaved defaults");
    GameObject& fallback = engine().CreateGameObject(GameResources::TEMPLATE_NAME);
    resources_ = &fallback.AddComponent<GameResources>();
  }
  if (resources_->hasSavedData() && resources_->Load()) {
    if (resources_->data.version != version) Migrate();
  } else {
    CreateFirstRunData();
  }
}

void GameController::Migrate() {
  GameData& d = resources_->data;
  int points = d.challenges.GetPoints(gameSettings ? static_cast<int>(gameSettings->challenges.multiplier()) : 0);
  GameData::Player player;
  int moneyReward = gameSettings ? gameSettings->challenges.moneyReward : 0;
  int startMoney = gameSettings ? gameSettings->startValues.money : 0;
  // 64-bit product: a huge points table must not wrap the player's money negative.
  int64_t earned = static_cast<int64_t>(points) * moneyReward;
  player.money = static_cast<int32_t>(std::clamp<int64_t>(std::max<int64_t>(earned, startMoney), INT32_MIN, INT32_MAX));
  if (gameSettings)
    for (const auto& booster : gameSettings->startValues.boosters) player.boosters.push_back(booster);
  d.player = std::move(player);
  d.tutorial = GameData::Tutorial();
  if (!d.challenges.list.empty()) d.tutorial.state = GameData::Tutorial::State::Skipped;
  engine().log().Info("Game data version \"" + d.version + "\" migrated to \"" + version + "\"");
  d.version = version;
  resources_->Save();
}

void GameController::CreateFirstRunData() {
  GameData fresh;
  if (gameSettings) {
    fresh.player.money = gameSettings->startValues.money;
    // Copies: the settings stay read-only whatever the player does with the boosters.
    for (const auto& booster : gameSettings->startValues.boosters) fresh.player.boosters.push_back(booster);
  }
  fresh.version = version;
  resources_->data = std::move(fresh);
}

}  // namespace dd
