/*
 * Turns a level number into settings by overriding the struct's defaults.
 */
#include "platform/render/QualitySettings.h"

#include <algorithm>

namespace dd {

QualitySettings QualitySettings::ForLevel(int level) {
  QualitySettings q;
  // Once clamped, only 6 reaches the default case: 9 becomes 6 and -1 becomes 0.
  q.level = std::clamp(level, 0, 6);
  // Fields a case leaves out keep their defaults, so specular is on from level 1 and shadows from
  // level 2.
  switch (q.level) {
    case 0: q.shadows = false; q.shadowMapSize = 0; q.pcfRadius = 0; q.msaaSamples = 1; q.specular = false; break;
    case 1: q.shadows = false; q.shadowMapSize = 0; q.pcfRadius = 0; q.msaaSamples = 1; break;
    case 2: q.shadowMapSize = 1024; q.pcfRadius = 0; q.msaaSamples = 1; break;
    case 3: q.shadowMapSize = 1024; q.pcfRadius = 1; q.msaaSamples = 2; break;
    case 4: q.shadowMapSize = 2048; q.pcfRadius = 1; q.msaaSamples = 2; break;
    case 5: q.shadowMapSize = 2048; q.pcfRadius = 2; q.msaaSamples = 4; break;
    default: q.shadowMapSize = 2048; q.pcfRadius = 1; q.msaaSamples = 4; break;
  }
  return q;
}

}  // namespace dd
