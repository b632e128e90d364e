#include "scene/AccountsScene.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/ConsentGate.h"
#include "platform/services/LocalShareProvider.h"
#include "platform/services/ServiceKeys.h"
#include "platform/storage/DataFolder.h"
#include "scene/AccountsMode.h"
#include "services/AccountLinker.h"
#include "services/DeepLinkManager.h"
#include "services/FBController.h"
#include "services/GoogleController.h"
#include "shell/AssetPaths.h"
#include "shell/GameController.h"
#include "ui/UIAccountBuilders.h"
#include "ui/UIConsentOverlay.h"
#include "ui/UIMessageDialog.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UIShareOverlay.h"
#include "ui/UiTheme.h"

namespace dd {

void AccountsScene::Build(Engine& engine, GameController& hub, GameObject& uiRoot, std::ostream* jsonLines) {
  const ServiceKeys* provided = engine.services().Get<ServiceKeys>();
  const DataFolder* folder = engine.services().Get<DataFolder>();
  ServiceKeys keys = provided ? *provided
                              : ServiceKeys::Load(AssetPath("services.json"),
                                                  folder ? folder->path() + "/services.json" : "", engine.log());
  GameObject& accounts = engine.CreateGameObject("Accounts");
  hub.fbController = &accounts.AddComponent<FBController>();
  auto& google = accounts.AddComponent<GoogleController>();
  google.androidClientId = keys.googleAndroidClientId;
  google.iOSClientId = keys.googleIOSClientId;
  hub.googleController = &google;
  hub.accountLinker = &accounts.AddComponent<AccountLinker>();
  auto& links = accounts.AddComponent<DeepLinkManager>();
  links.knownRegions = keys.linkRegions;
  links.jsonLines = jsonLines;
  hub.deepLinkManager = &links;
  uiRoot.AddComponent<AccountsScene>().hub = &hub;
}

void AccountsScene::Awake() {
  if (!hub) return;
  UiTheme theme = UiTheme::Default();
  Engine& e = engine();
  Transform& root = transform();
  BuildConsentOverlay(e, root, theme).Attach(ConsentGate::Install(e));
  if (auto* share = e.services().Get<LocalShareProvider>()) {
    UIShareOverlay& overlay = BuildShareOverlay(e, root, theme);
    overlay.banner = hub->notificationScreen;
    overlay.Attach(*share);
  }
  if (!hub->messageDialog) hub->messageDialog = &BuildMessageDialog(e, root, theme);
  if (hub->profileController) return;
  auto& mode = gameObject().AddComponent<AccountsMode>();
  mode.linker = hub->accountLinker;
  mode.screen = &BuildAccountScreen(e, root, theme);
  mode.processingScreen = &BuildProcessingScreen(e, root, theme);
  mode.messageDialog = hub->messageDialog.get();
  hub->profileController = &mode;
}

}  // namespace dd
