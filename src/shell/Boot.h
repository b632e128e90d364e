#pragma once
#include "platform/engine/Component.h"

namespace dd {

// The start-up scene's only component: begins loading the game scene.
class Boot : public Component {
 public:
  int startSceneIndex = 1;

 protected:
  void Start() override;
};

}  // namespace dd
