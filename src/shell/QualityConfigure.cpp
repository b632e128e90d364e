/*
 * Hands the component's frame-rate cap and quality level to the application on Awake.
 */
#include "shell/QualityConfigure.h"

#include "platform/engine/Engine.h"

namespace dd {

void QualityConfigure::Awake() {
  engine().application().SetTargetFrameRate(targetFrameRate);
  engine().application().SetQualityLevel(qualityLevel);
}

}  // namespace dd
