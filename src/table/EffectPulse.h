#pragma once
#include "platform/engine/Component.h"

namespace dd {

// Grows its object from `startScale` to `endScale` over `duration` seconds after each
// activation: a flash that swells and is then taken away by its effect.
class EffectPulse : public Component {
 public:
  float startScale = 0.2f;
  float endScale = 1.0f;
  float duration = 0.5f;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  void Apply();
  float elapsed_ = 0.0f;
};

}  // namespace dd
