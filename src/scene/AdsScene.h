#pragma once
#include "platform/engine/Component.h"

namespace dd {

class AdsController;
class Engine;
class HouseAdsProvider;
class Transform;
class UIAdOverlay;
struct UiTheme;

// Advertising in the game scene: the engine's advertising service (the house-ad
// provider over assets/ads/ unless the program installed one first), its overlay and
// banner, and the AdsController with the designer's values from assets/ads.json. The
// overlay is built when this wakes, after the scene's own build.
class AdsScene : public Component {
 public:
  // Adds advertising to the scene being built; the hub calls Init on the result once
  // at start-up.
  static AdsController& Build(Engine& engine);
  // The overlay under `uiRoot`, made the house-ad provider's presenter (the provider is
  // installed when the engine has no advertising service yet). None when the engine's
  // service is another one, which draws for itself.
  static UIAdOverlay* BuildOverlay(Engine& engine, Transform& uiRoot, const UiTheme& theme);

 protected:
  void Awake() override;
};

}  // namespace dd
