#pragma once
#include "platform/engine/Component.h"

namespace dd {

// Applies the frame-rate cap and the rendering quality level when the scene starts.
// Quality levels (what the renderer does with each index) are documented in README.md.
class QualityConfigure : public Component {
 public:
  int targetFrameRate = 30;
  int qualityLevel = 6;

 protected:
  void Awake() override;
};

}  // namespace dd
