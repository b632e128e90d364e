#pragma once
#include <array>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace dd {

class AccountLinker;
class AdsController;
class DeepLinkManager;
class FBController;
class GoogleController;
class InvitationTarget;
struct JoinLink;
class AnalyticsEvents;
class DataStorage;
class DynamicCamera;
class MenuAnimation;
class MenuMode;
class RewardingMode;
class Playground;
class GameData;
class GameResources;
class GameSettings;
class Localizator;
class Reward;
class SocialController;
class SoundManager;
class Sprite;
class UIConfirmScreen;
class UIMainMenuScreen;
class UIMessageDialog;
class UINotificationScreen;
class UIPlayerPanel;
class UISettingsScreen;

// The hub of the game scene: brings the game up once (resources and stored data, the
// services, the modes and the menus, in a fixed order), and afterwards is the registry
// through which every controller reaches the settings, the live data and the shared
// services. References to parts of the game that a build does not have yet stay empty:
// their steps are skipped and their menu buttons shown disabled.
class GameController : public Component {
 public:
  Event<> onLocalizationUpdated;
  // Every prize once it is paid into the live data (machine mode reports it).
  Event<const Reward&> onRewardApplied;

  DynamicCamera* dynamicCamera = nullptr;
  Playground* playground = nullptr;
  MenuAnimation* menuAnimation = nullptr;
  const GameSettings* gameSettings = nullptr;
  // The modes the menu opens, each initialised with the hub in this order.
  MenuMode* customGameController = nullptr;
  MenuMode* challengesController = nullptr;
  // Its prizes are paid through ApplyReward.
  RewardingMode* dailyRewardController = nullptr;
  MenuMode* multiplayerController = nullptr;
  MenuMode* profileController = nullptr;
  // Started by the challenges, which also initialise it; held here for the busy test.
  MenuMode* tutorialController = nullptr;
  AdsController* adsController = nullptr;
  // The accounts, started after the advertising; the linker brings the saved avatar
  // back onto the player panel first.
  FBController* fbController = nullptr;
  GoogleController* googleController = nullptr;
  AccountLinker* accountLinker = nullptr;
  // Links that open the game; a friend's room goes to `invitationTarget` (none: the
  // link is told but reaches no flow).
  DeepLinkManager* deepLinkManager = nullptr;
  InvitationTarget* invitationTarget = nullptr;
  Ref<UIMessageDialog> messageDialog;
  AnalyticsEvents* analytics = nullptr;
  SocialController* socialController = nullptr;
  Ref<UIPlayerPanel> playerPanel;
  Ref<UIMainMenuScreen> mainMenuScreen;
  Ref<UIConfirmScreen> confirmDialog;
  Ref<UISettingsScreen> settingsScreen;
  Ref<UINotificationScreen> notificationScreen;
  // The stored data format's version (not the build number): a stored record with
  // another version is migrated at start-up.
  std::string version;

  SoundManager* soundManager() const { return soundManager_.get(); }
  Localizator* localizator() const { return localizator_.get(); }
  GameResources* resources() const { return resources_.get(); }
  GameData& data() const;
  DataStorage* storage() const;
  int GetPoints() const;
  // The idle table behind the menus: the first layout, the camera turning slowly.
  void ShowDefaultPlayground();
  // Where every mode opened from the menu comes back to.
  void ShowMainMenu();
  // Pays one prize into the live data and shows it on the player panel, animated.
  // Counts saturate rather than wrap; the data is saved with the next pause or quit.
  void ApplyReward(const Reward& reward);
  // True while any mode's match runs: then nothing else opens (one flow at a time).
  bool AnyModeInGame() const;
  // True while anything the player started runs: a match, a log-in, an advertisement.
  bool AnyFlowBusy() const;
  // A link's invitation: shown as unavailable when refused, as "finish first" while a
  // flow is busy, else handed to the invitation target. True when it was handed on.
  bool OnInvitationLink(const JoinLink& link);
  // The profile's picture for the player panel; none: the default picture.
  void OnAvatarUpdated(std::shared_ptr<const Sprite> picture);
  // The player's online rank, from the stored experience and the designer's table.
  int GetRank() const;

 protected:
  void Start() override;

 private:
  void InitResources();
  void InitServices();
  void PlaceCamera();
  void Migrate();
  void CreateFirstRunData();
  // The modes in the order they are initialised.
  std::array<MenuMode*, 5> modes() const;
  void InitModes();
  void SubscribeMainMenu();
  void InitSettingsTabs();
  void ShowPlayerPanel();
  // Hides the profile button and shows `mode` with the way back to the menu.
  void OpenMode(MenuMode* mode);
  void AskToQuit();
  void InitAccounts();
  void ShowMessage(const std::string& tag);
  void OnLanguageChosen(int index);
  void OnSoundChosen(int value);
  int BoosterCount() const;

  Ref<GameResources> resources_;
  Ref<Localizator> localizator_;
  Ref<SoundManager> soundManager_;
  // A message asked for while the game starts waits for the main menu to be up.
  std::string pendingMessage_;
  bool starting_ = false;
};

}  // namespace dd
