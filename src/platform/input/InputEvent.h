#pragma once
#include "platform/math/Vector2.h"

namespace dd {

enum class KeyCode { Escape };

// One thing the player did, already in the game's coordinates: pixels of the
// drawable, origin at the bottom left. The mouse is pointer 0; fingers count from 1.
struct InputEvent {
  enum class Kind {
    PointerDown,
    PointerMove,
    PointerUp,
    // A held pointer that ends without a release (focus lost): never a click.
    PointerCancel,
    KeyDown,
    KeyUp,
    FocusLost,
    FocusGained,
  };
  Kind kind = Kind::PointerMove;
  int pointerId = 0;
  Vector2 position;
  KeyCode key = KeyCode::Escape;

  static InputEvent Down(int id, Vector2 p) { return {Kind::PointerDown, id, p}; }
  static InputEvent Move(int id, Vector2 p) { return {Kind::PointerMove, id, p}; }
  static InputEvent Up(int id, Vector2 p) { return {Kind::PointerUp, id, p}; }
  static InputEvent Key(Kind k, KeyCode key) { return {k, 0, {}, key}; }
};

}  // namespace dd
