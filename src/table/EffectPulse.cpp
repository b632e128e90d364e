/*
 * Adds up frame time since activation and maps it linearly to a uniform scale; a duration of zero
 * or less shows the end scale at once.
 */
#include "table/EffectPulse.h"

#include "platform/engine/Engine.h"
#include "platform/math/Mathf.h"

namespace dd {

void EffectPulse::OnEnable() {
  elapsed_ = 0.0f;
  Apply();
}

void EffectPulse::Update() {
  elapsed_ += engine().time().deltaTime;
  Apply();
}

void EffectPulse::Apply() {
  float t = duration > 0.0f ? Mathf::Clamp01(elapsed_ / duration) : 1.0f;
  float s = startScale + (endScale - startScale) * t;
  transform().SetLocalScale({s, s, s});
}

}  // namespace dd
