#pragma once
#include "platform/engine/Component.h"
#include "platform/math/Vector3.h"

namespace dd {

class DynamicCamera;

// The idle table behind the menus: turns the camera rig slowly until a mode stops it.
class MenuAnimation : public Component {
 public:
  DynamicCamera* dynamicCamera = nullptr;
  Vector3 rotation{0.0f, 6.0f, 0.0f};  // degrees per second about each axis

  void Play() { isPlaying = true; }
  void Stop() { isPlaying = false; }
  bool playing() const { return isPlaying; }

 protected:
  void Update() override;

 private:
  bool isPlaying = false;
};

}  // namespace dd
