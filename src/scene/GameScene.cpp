#include "scene/GameScene.h"

#include "audio_text/LocalizationTable.h"
#include "audio_text/Localizator.h"
#include "platform/engine/Engine.h"
#include "platform/storage/DataFolder.h"
#include "scene/AccountsScene.h"
#include "scene/AdsScene.h"
#include "scene/BotMatchMode.h"
#include "scene/BotMatchScene.h"
#include "scene/ChallengesController.h"
#include "scene/ChallengesScene.h"
#include "scene/CustomGameController.h"
#include "scene/DailyRewardController.h"
#include "scene/DailyRewardScene.h"
#include "scene/DemoTable.h"
#include "scene/FakeMatchMode.h"
#include "scene/KeptTurnView.h"
#include "scene/MenuScreens.h"
#include "scene/MultiplayerController.h"
#include "scene/OnlineMatchMode.h"
#include "scene/OnlineMatchParts.h"
#include "scene/ProfileController.h"
#include "scene/TableRig.h"
#include "services/AnalyticsEvents.h"
#include "services/ServiceKeys.h"
#include "services/SocialController.h"
#include "shell/AssetPaths.h"
#include "shell/Boot.h"
#include "shell/GameController.h"
#include "shell/GameResources.h"
#include "shell/QualityConfigure.h"
#include "table/SkinManager.h"

namespace dd {
namespace {

void BuildStartupScene(Engine& engine, const SceneConfig& config) {
  engine.CreateGameObject("Boot").AddComponent<Boot>().startSceneIndex = config.startSceneIndex;
}

void BuildGameScene(Engine& engine, const SceneConfig& config, const GameSettings& settings,
                    const LaunchOptions& launch) {
  auto& quality = engine.CreateGameObject("QualityConfigure").AddComponent<QualityConfigure>();
  quality.targetFrameRate = config.targetFrameRate;
  quality.qualityLevel = config.qualityLevel;
  // Advertising: the controller (the hub calls its Init), the house ads' overlay and banner.
  AdsController& ads = AdsScene::Build(engine);

  TableRig table = TableRig::Build(engine, settings);

  auto& hub = engine.CreateGameObject("GameController").AddComponent<GameController>();
  // Kept as a pointer to the caller's object, so the settings must outlive this scene.
  hub.gameSettings = &settings;
  hub.adsController = &ads;
  // The outside services' ids: the shipped ones, each overridable in the user's data folder.
  const DataFolder* folder = engine.services().Get<DataFolder>();
  const ServiceKeys keys = ServiceKeys::Load(AssetPath("services.json"),
                                             folder ? folder->path() + "/services.json" : std::string(), engine.log());
  hub.analytics = &AnalyticsEvents::AddTo(engine);
  hub.socialController = &SocialController::AddTo(engine, keys);
  hub.version = config.version;
  hub.playground = table.playground;
  hub.dynamicCamera = table.dynamicCamera;
  hub.menuAnimation = table.menuAnimation;

  GameObject& uiRoot = engine.CreateGameObject("UI");
  // Added ahead of the other screen builders so that the menus wake first; the daily rewards rely
  // on the player panel being there.
  uiRoot.AddComponent<MenuScreens>().hub = &hub;
  hub.profileController = &ProfileController::Build(hub, uiRoot.transform(), table.camera,
                                                    SkinManager::Load(AssetPath("skins.json"), nullptr));
  AccountsScene::Build(engine, hub, uiRoot, keys, launch.jsonLines);

  if (launch.demoTable) engine.CreateGameObject("DemoTable").AddComponent<DemoTable>().playground = table.playground;
  // The stand-ins of --play fake and --play online play on the flow's screens.
  OnlineMatchParts::Lender flowScreens;
  // In this branch the challenges and multiplayer controllers are not built and flowScreens stays
  // empty, so a FakeMatchMode started alongside builds its own screens.
  if (launch.playBot) {
    // A person against the bot at once; the menu's custom game button leads back to it.
    BotMatchScene match{launch.layout, launch.rounds, launch.checkers, true, &uiRoot.transform()};
    hub.customGameController = &match.Build(engine, hub, table);
  } else {
    // Comes first in this branch because the challenges, the multiplayer flow and the lender below
    // all use its parts.
    auto& custom = CustomGameController::Build(engine, hub, table, uiRoot.transform(), launch.customGame);
    hub.customGameController = &custom;
    hub.challengesController = &ChallengesScene::Build(hub, custom.parts, table.menuAnimation, uiRoot.transform());
    MultiplayerController& multiplayer = MultiplayerController::Build(
        engine, hub, table, uiRoot.transform(), custom.parts,
        MultiplayerDesign::ParseFile(AssetPath("multiplayer.json"), engine.log()), launch.onlineVersion);
    multiplayer.lines = launch.machineLines;
    multiplayer.installRoomService = launch.installRoomService;
    multiplayer.autopilot = launch.autopilot;
    hub.multiplayerController = &multiplayer;
    hub.invitationTarget = &multiplayer;
    // Captures the two controllers and not their screens. The fields are read only when a mode
    // calls the lender, by which time the flow has had the chance to fill them in.
    flowScreens = [custom = &custom, flow = &multiplayer] {
      return OnlineMatchParts::Borrow(custom->parts, flow->waitingScreen, flow->opponentPanel);
    };
  }
  // Built in both branches, so it cannot count on the multiplayer or challenges controllers.
  hub.dailyRewardController = &DailyRewardScene::Build(hub, uiRoot.transform());
  // This test and the next are independent of each other, and both modes get the same lender.
  if (launch.playFake) FakeMatchMode::Build(engine, hub, table, launch.layout, flowScreens);
  if (launch.playOnline) {
    OnlineMatchMode& online = OnlineMatchMode::Build(
        engine, hub, table, {launch.onlineJoin, launch.onlineLevel, launch.onlineVersion}, flowScreens);
    online.lines = launch.onlineLines;
  }
  // The kept turn is optional, and is dereferenced only after this test.
  if (launch.keptTurn) KeptTurnView::Build(engine, hub, table, *launch.keptTurn);
}

}  // namespace

// Makes the resource and localization templates known to the engine first, then adds the two
// scenes. No scene object is created here; that waits until the engine runs a scene's builder.
void RegisterGameScenes(Engine& engine, const SceneConfig& config, const GameSettings& settings,
                        const LaunchOptions& launch) {
  GameResources::RegisterTemplate(engine, config.autoSave);
  Localizator::RegisterTemplate(engine, LocalizationTable::LoadFile(AssetPath("localization.json")));
  engine.scenes().AddScene("Startup", [config](Engine& e) { BuildStartupScene(e, config); });
  // The config and launch options are copied into the closure, so the caller may drop its own. The
  // settings are captured by reference, because the hub keeps their address, and must stay alive
  // as long as the scene can be built or run.
  engine.scenes().AddScene("Game",
                           [config, &settings, launch](Engine& e) { BuildGameScene(e, config, settings, launch); });
}

}  // namespace dd
