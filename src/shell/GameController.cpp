/*
 * Brings the game scene up in one fixed pass and then reacts to clicks, rewards and links. Start
 * first fetches or creates the data record, because the panels, the accounts and the reward
 * handling read it, and then wires up handlers that run later. Settings and the modes take over
 * from the menu and give control back by calling ShowMainMenu. The shared state is the live record
 * in resources_, changed in place by ApplyReward and Migrate, and starting_, which makes
 * ShowMessage hold a text until start-up ends.
 */
#include "shell/GameController.h"

#include "shell/RankModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "audio_text/Localizator.h"
#include "audio_text/SoundManager.h"
#include "platform/canvas/Sprite.h"
#include "platform/engine/Engine.h"
#include "progression/Reward.h"
#include "services/AccountLinker.h"
#include "services/AdsController.h"
#include "services/DeepLinkManager.h"
#include "services/FBController.h"
#include "services/GoogleController.h"
#include "services/AnalyticsEvents.h"
#include "services/SocialController.h"
#include "shell/GameResources.h"
#include "shell/GameSettings.h"
#include "shell/InvitationTarget.h"
#include "shell/MenuMode.h"
#include "shell/RewardingMode.h"
#include "table/DynamicCamera.h"
#include "table/MenuAnimation.h"
#include "table/Playground.h"
#include "ui/UIConfirmScreen.h"
#include "ui/UICustomButton.h"
#include "ui/UIMainMenuScreen.h"
#include "ui/UIMessageDialog.h"
#include "ui/UINotificationScreen.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UISettingsScreen.h"
#include "ui/UITabButtonsPanel.h"

namespace dd {

// Valid once InitResources has run, since resources_ is dereferenced here without a test;
// storage() answers null before that.
GameData& GameController::data() const { return resources_->data; }

DataStorage* GameController::storage() const { return resources_ ? resources_->storage : nullptr; }

int GameController::GetPoints() const {
  // The multiplier is the length of the points table, for example 3 with three thresholds, or 0
  // without settings. Stars come on top, so a star reward raises this total as well.
  int multiplier = gameSettings ? static_cast<int>(gameSettings->challenges.multiplier()) : 0;
  return data().challenges.GetPoints(multiplier) + data().player.stars;
}

void GameController::Start() {
  starting_ = true;
  InitResources();
  // Services come before InitSettingsTabs, which reads the current language and sound option from
  // them.
  InitServices();
  PlaceCamera();
  InitModes();
  SubscribeMainMenu();
  InitSettingsTabs();
  if (dailyRewardController)
    dailyRewardController->onRewardReceived.Subscribe([this](const Reward& reward) { ApplyReward(reward); });
  // The platform services, in their order; the social ones follow the advertising.
  if (adsController) adsController->Init();
  if (analytics) analytics->Init();
  if (socialController) socialController->Init();
  ShowPlayerPanel();
  InitAccounts();
  if (UIPlayerPanel* panel = playerPanel.get()) {
    // As the menu's buttons: without the profile the avatar stays, disabled.
    if (UICustomButton* b = panel->profileButton.get()) b->SetDisable(!profileController);
    panel->onProfileClicked.Subscribe([this] { OpenMode(profileController); });
  }
  if (UINotificationScreen* banner = notificationScreen.get()) banner->Init();
  ShowDefaultPlayground();
  // If the callback runs inside Init, starting_ is still set: a refused link leaves its message
  // pending and returns false, the menu opens, and the message appears after it. When Init answers
  // true the menu is skipped, so that it does not cover the room being joined.
  bool handedOn =
      deepLinkManager && deepLinkManager->Init([this](const JoinLink& link) { return OnInvitationLink(link); });
  if (!handedOn) ShowMainMenu();
  // Cleared before the pending text is shown; otherwise ShowMessage would store it again and
  // nothing would appear.
  starting_ = false;
  if (!pendingMessage_.empty()) ShowMessage(std::exchange(pendingMessage_, {}));
}

void GameController::InitAccounts() {
  if (accountLinker) {
    accountLinker->storage = storage();
    // Points into the live record itself rather than a copy. The address stays valid when a whole
    // new player is assigned over the old one, as Migrate does.
    accountLinker->linkedWith = &data().player.linkedWith;
    accountLinker->fbController = fbController;
    accountLinker->googleController = googleController;
    accountLinker->analytics = analytics;
    accountLinker->onAvatarUpdated = [this](std::optional<DataStorage::Sprite> picture) {
      OnAvatarUpdated(picture && picture->texture ? Sprite::Create(picture->texture) : nullptr);
    };
    // Before the library starts: a Facebook link without a saved picture fetches it then.
    accountLinker->Init();
  }
  if (fbController) fbController->Init();
  if (googleController) googleController->Init();
}

bool GameController::AnyFlowBusy() const {
  return AnyModeInGame() || (accountLinker && accountLinker->busy()) || (adsController && adsController->busy());
}

bool GameController::OnInvitationLink(const JoinLink& link) {
  // Tested before the link's own state, so during a match even a refused link gets
  // InGameMatchMessage rather than RoomIsNotAvailable.
  if (AnyFlowBusy()) {
    ShowMessage("InGameMatchMessage");
    return false;
  }
  if (!link.accepted()) {
    ShowMessage("RoomIsNotAvailable");
    return false;
  }
  if (!invitationTarget) {
    engine().log().Warning("Link: no multiplayer flow takes the invitation " + link.invitation() + " yet");
    return false;
  }
  return invitationTarget->JoinInvitedRoom(link.invitation());
}

void GameController::ShowMessage(const std::string& tag) {
  if (starting_) {
    // There is one slot: a second message during start-up replaces the first.
    pendingMessage_ = tag;
    return;
  }
  UIMessageDialog* dialog = messageDialog.get();
  if (!dialog) {
    engine().log().Info(Localizator::GetTextByTag(engine(), tag));
    return;
  }
  Engine& e = engine();
  // The callback holds a Ref and asks it again when it runs, so a dialog that has gone by then is
  // left alone.
  Ref<UIMessageDialog> shown(dialog);
  dialog->Show(Localizator::GetTextByTag(e, "Message"), Localizator::GetTextByTag(e, tag), [this, shown] {
    if (UIMessageDialog* d = shown.get()) d->Close();
    // Over a match the match comes back by itself; over the menus, the main menu.
    if (!AnyModeInGame()) ShowMainMenu();
  });
}

// The tutorial is not listed: InitModes leaves it alone, and AnyModeInGame asks it separately.
// Slots may be null, so callers test each one.
std::array<MenuMode*, 5> GameController::modes() const {
  return {customGameController, challengesController, dailyRewardController, multiplayerController, profileController};
}

void GameController::InitModes() {
  for (MenuMode* mode : modes())
    if (mode) mode->Init(*this);
}

void GameController::SubscribeMainMenu() {
  UIMainMenuScreen* menu = mainMenuScreen.get();
  if (!menu) return;
  // The mode pointer is copied into the click handler and the button state is set once, so a
  // controller assigned after start-up is not picked up.
  auto offer = [this](const Ref<UICustomButton>& button, MenuMode* mode, Event<>& clicked) {
    // A mode this build does not have yet keeps its button, disabled.
    if (UICustomButton* b = button.get()) b->SetDisable(!mode);
    clicked.Subscribe([this, mode] { OpenMode(mode); });
  };
  offer(menu->customGameButton, customGameController, menu->onCustomGameClicked);
  offer(menu->challengesButton, challengesController, menu->onChallengesClicked);
  offer(menu->dailyRewardButton, dailyRewardController, menu->onDailyRewardClicked);
  offer(menu->multiplayerButton, multiplayerController, menu->onMultiplayerClicked);
  menu->onSettingsClicked.Subscribe([this] {
    UISettingsScreen* settings = settingsScreen.get();
    if (!settings) return;
    // Settings bypasses OpenMode, so the profile button is hidden here; ShowMainMenu brings it
    // back when the screen hands control back.
    if (UIPlayerPanel* panel = playerPanel.get()) panel->HideProfileButton();
    settings->Show([this] { ShowMainMenu(); });
  });
  menu->onQuitClicked.Subscribe([this] { AskToQuit(); });
}

void GameController::InitSettingsTabs() {
  UISettingsScreen* settings = settingsScreen.get();
  if (!settings) return;
  if (UITabButtonsPanel* languages = settings->languagesPanel.get())
    languages->Init(localizator_ ? localizator_->language() : 0, [this](int index) { OnLanguageChosen(index); }, {});
  // Without a sound service the panel starts on 2, which OnSoundChosen reads as sound and music
  // both on.
  if (UITabButtonsPanel* sounds = settings->soundsPanel.get())
    sounds->Init(soundManager_ ? soundManager_->soundOption() : 2, [this](int value) { OnSoundChosen(value); }, {});
}

void GameController::ShowPlayerPanel() {
  if (UIPlayerPanel* panel = playerPanel.get())
    panel->Show(GetPoints(), data().player.money, BoosterCount(), GetRank());
}

int GameController::BoosterCount() const {
  const auto* booster = data().player.GetBooster(0);
  return booster ? booster->count : 0;
}

void GameController::ShowMainMenu() {
  if (UIPlayerPanel* panel = playerPanel.get()) panel->ShowProfileButton();
  if (UIMainMenuScreen* menu = mainMenuScreen.get()) menu->Show();
}

void GameController::OnAvatarUpdated(std::shared_ptr<const Sprite> picture) {
  if (UIPlayerPanel* panel = playerPanel.get()) panel->SetAvatar(std::move(picture));
}

bool GameController::AnyModeInGame() const {
  for (const MenuMode* mode : modes())
    if (mode && mode->inGame()) return true;
  // Started by the challenges rather than the menu, and busy all the same.
  return tutorialController && tutorialController->inGame();
}

void GameController::OpenMode(MenuMode* mode) {
  // A late or repeated press while a match runs would start a second flow over it.
  if (!mode || AnyModeInGame()) return;
  if (UIPlayerPanel* panel = playerPanel.get()) panel->HideProfileButton();
  mode->Show([this] { ShowMainMenu(); });
}

void GameController::AskToQuit() {
  UIConfirmScreen* question = confirmDialog.get();
  if (!question) {
    engine().application().Quit();
    return;
  }
  Engine& e = engine();
  question->Show(Localizator::GetTextByTag(e, "Quit"), Localizator::GetTextByTag(e, "QuitDialog"), [this](bool yes) {
    if (yes) {
      engine().application().Quit();
      return;
    }
    // Only the menu comes back: the profile button was never touched.
    if (UIMainMenuScreen* menu = mainMenuScreen.get()) menu->Show();
  });
}

void GameController::OnLanguageChosen(int index) {
  // The language is switched before the screens refresh their texts; the event comes last, so its
  // subscribers also find the new language set.
  if (localizator_) localizator_->SetLanguage(index);
  if (UISettingsScreen* settings = settingsScreen.get()) settings->UpdateLocalization();
  if (UIMainMenuScreen* menu = mainMenuScreen.get()) menu->UpdateLocalization();
  onLocalizationUpdated.Invoke();
}

void GameController::OnSoundChosen(int value) {
  if (!soundManager_) return;
  // 0 turns both off, 1 keeps sounds without music, and 2 or another value turns both on.
  soundManager_->SetEnableSound(value != 0);
  soundManager_->SetEnableMusic(value != 0 && value != 1);
}

int GameController::GetRank() const {
  if (!gameSettings) return 0;
  return RankModel(gameSettings->multiplayer.ranking).GetRank(data().player.experience);
}

void GameController::ApplyReward(const Reward& reward) {
  // Adds in 64 bits and clamps to 0..INT32_MAX: 2147483600 + 100 stops at 2147483647, and 20 - 50
  // stops at 0.
  auto add = [](int32_t& to, int32_t count) {
    int64_t sum = int64_t(to) + count;
    to = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX));
  };
  GameData::Player& player = data().player;
  UIPlayerPanel* panel = playerPanel.get();
  switch (reward.type) {
    case Reward::Type::Star:
      add(player.stars, reward.count);
      // The panel shows challenge points and stars as one total, so it gets GetPoints() rather
      // than player.stars.
      if (panel) panel->SetStars(GetPoints(), true);
      break;
    case Reward::Type::Money:
      add(player.money, reward.count);
      if (panel) panel->SetMoney(player.money, true);
      break;
    case Reward::Type::Booster: {
      GameData::Player::Booster* booster = player.GetBooster(0);
      if (!booster) {
        // The first booster reward creates the entry with a count of 0. The pointer is taken after
        // push_back, which may move the elements.
        player.boosters.push_back({0, 0});
        booster = &player.boosters.back();
      }
      add(booster->count, reward.count);
      if (panel) panel->SetBoosters(booster->count, true);
      break;
    }
  }
  onRewardApplied.Invoke(reward);
}

void GameController::PlaceCamera() {
  if (!dynamicCamera || !playground) return;
  Vector3 size = playground->bounds.size();
  // Uses the diagonal of the table's ground area and leaves its height out: 3 by 4 gives 5.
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
  // Load returns false for text it cannot read, after backing it up, so that case ends in
  // first-run data as well.
  if (resources_->hasSavedData() && resources_->Load()) {
    // Compared for equality alone: a newer stored version migrates just like an older one.
    if (resources_->data.version != version) Migrate();
  } else {
    CreateFirstRunData();
  }
}

void GameController::Migrate() {
  // Challenge results are kept, while the player record is built anew: stars, experience and
  // linkedWith fall back to their defaults, and money is worked out again from the challenge
  // points.
  GameData& d = resources_->data;
  int points = d.challenges.GetPoints(gameSettings ? static_cast<int>(gameSettings->challenges.multiplier()) : 0);
  GameData::Player player;
  int moneyReward = gameSettings ? gameSettings->challenges.moneyReward : 0;
  int startMoney = gameSettings ? gameSettings->startValues.money : 0;
  // 64-bit product: a huge points table must not wrap the player's money negative.
  int64_t earned = static_cast<int64_t>(points) * moneyReward;
  // The player gets the larger of earned and starting money: with 100 per point and a start of
  // 500, 40 points give 4000 and 3 points give 500.
  player.money = static_cast<int32_t>(std::clamp<int64_t>(std::max<int64_t>(earned, startMoney), INT32_MIN, INT32_MAX));
  if (gameSettings)
    for (const auto& booster : gameSettings->startValues.boosters) player.boosters.push_back(booster);
  d.player = std::move(player);
  d.tutorial = GameData::Tutorial();
  // A player with challenge entries has played before and is not sent through the tutorial.
  if (!d.challenges.list.empty()) d.tutorial.state = GameData::Tutorial::State::Skipped;
  engine().log().Info("Game data version \"" + d.version + "\" migrated to \"" + version + "\"");
  d.version = version;
  // Saved at once, so that the next start finds the new version and does not migrate again.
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
  // Nothing is written to the store here; the record reaches it with the next save.
  resources_->data = std::move(fresh);
}

}  // namespace dd
