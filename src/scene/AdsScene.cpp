/*
 * Creates the AdsController with settings read from ads.json and, on waking, builds the ad overlay
 * and attaches it to the house-ad provider.
 */
#include "scene/AdsScene.h"

#include "platform/engine/Engine.h"
#include "platform/services/HouseAdsProvider.h"
#include "services/AdsController.h"
#include "shell/AssetPaths.h"
#include "ui/UIAdBuilder.h"
#include "ui/UIAdOverlay.h"
#include "ui/UiTheme.h"

namespace dd {

AdsController& AdsScene::Build(Engine& engine) {
  GameObject& host = engine.CreateGameObject("Ads");
  host.AddComponent<AdsScene>();
  auto& ads = host.AddComponent<AdsController>();
  ads.settings = AdsController::Settings::LoadFile(AssetPath("ads.json"), engine.log());
  return ads;
}

void AdsScene::Awake() {
  UiTheme theme = UiTheme::Default();
  BuildOverlay(engine(), engine().CreateGameObject("AdsUI").transform(), theme);
}

UIAdOverlay* AdsScene::BuildOverlay(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  auto* provider = engine.services().Get<HouseAdsProvider>();
  // Two lookups tell the cases apart: no service at all means the house provider is installed
  // here, while a service of another type leaves provider null and no overlay is built.
  if (!provider && !engine.services().Get<AdvertisingService>())
    provider = &HouseAdsProvider::Install(engine, {.folder = AssetPath("ads")});
  if (!provider) return nullptr;
  UIAdOverlay& overlay = BuildAdOverlay(engine, uiRoot, theme);
  overlay.Attach(*provider);
  return &overlay;
}

}  // namespace dd
