#pragma once
#include "platform/math/Vector2.h"
#include "ui/UIView.h"

namespace dd {

class RectTransform;

// A background that grows with its content: each axis optionally follows the
// content's size plus a fixed padding.
class UIDynamicBackground : public UIView {
 public:
  struct DynamicElement {
    bool enable = false;
    float offset = 0.0f;
  };

  Ref<RectTransform> transform;
  DynamicElement dynamicWidth;
  DynamicElement dynamicHeight;

  void SetSize(Vector2 size);
};

}  // namespace dd
