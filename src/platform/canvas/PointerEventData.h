#pragma once
#include "platform/engine/Ref.h"
#include "platform/math/Vector2.h"

namespace dd {

class GameObject;

// What a UI handler hears about a pointer: screen pixels, origin at the bottom left.
struct PointerEventData {
  int pointerId = 0;
  Vector2 position;
  Vector2 pressPosition;
  Vector2 delta;  // since the pointer's previous event
  bool dragging = false;
  // The ends of a gesture that did not end with a release: focus lost, the canvas
  // switched off mid-gesture. Never a click.
  bool cancelled = false;
  Ref<GameObject> pointerPress;  // the object that took the press
  Ref<GameObject> pointerEnter;  // the object under the pointer
};

}  // namespace dd
