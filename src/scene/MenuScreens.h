#pragma once
#include "platform/engine/Component.h"

namespace dd {

class GameController;

// Put on the scene's UI root: when it wakes it builds the screen stack, the shared
// question and banner screens, the main menu, the settings and the player panel
// there, and hands them to the hub.
class MenuScreens : public Component {
 public:
  GameController* hub = nullptr;

 protected:
  void Awake() override;
};

}  // namespace dd
