#pragma once
#include <vector>

#include "platform/canvas/RectTransform.h"
#include "platform/engine/Ref.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Vector3.h"
#include "ui/UITimedAnimation.h"

namespace dd {

// Slides UI objects between two local positions. It follows the game's scaled time,
// so a slide tied to play freezes with the game.
class UIMoveAnimation : public UITimedAnimation {
 public:
  struct Element {
    std::vector<Ref<RectTransform>> transforms;
    Vector3 startPoint;
    Vector3 endPoint;
    AnimationCurve curve;
  };

  std::vector<Element> elements;

 protected:
  void Apply(float progress) override;
  bool usesUnscaledTime() const override { return false; }
};

}  // namespace dd
