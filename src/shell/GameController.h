#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace dd {

class DataStorage;
class DynamicCamera;
class MenuAnimation;
class Playground;
class GameData;
class GameResources;
class GameSettings;
class Localizator;
class SoundManager;

// The hub of the game scene: brings the game up once (resources and stored data, then
// the services), and afterwards is the registry through which every controller reaches
// the settings, the live data and the shared services. References to parts of the game
// that a build does not have yet stay empty and are skipped.
class GameController : public Component {
 public:
  Event<> onLocalizationUpdated;

  DynamicCamera* dynamicCamera = nullptr;
  Playground* playground = nullptr;
  MenuAnimation* menuAnimation = nullptr;
  const GameSettings* gameSettings = nullptr;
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

 protected:
  void Start() override;

 private:
  void InitResources();
  void InitServices();
  void PlaceCamera();
  void Migrate();
  void CreateFirstRunData();

  Ref<GameResources> resources_;
  Ref<Localizator> localizator_;
  Ref<SoundManager> soundManager_;
};

}  // namespace dd
