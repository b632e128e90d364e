#pragma once
#include "platform/engine/Component.h"
#include "platform/math/Rect.h"

namespace dd {

// Clips everything under its object to the object's rectangle: what lies outside is
// neither drawn nor pressed (the rows of a list scrolled out of its window).
class RectMask : public Component {
 public:
  // The rectangle in screen pixels.
  Rect ScreenRect() const;
};

}  // namespace dd
