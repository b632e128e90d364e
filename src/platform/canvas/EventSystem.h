#pragma once
#include <optional>
#include <vector>

#include "platform/canvas/PointerEventData.h"
#include "platform/input/InputEvent.h"
#include "platform/math/Rect.h"

namespace dd {

class Canvas;
class Graphic;

// Routes pointer events to UI handlers. Each press goes to the topmost raycast-target
// graphic under it (highest canvas sort order, then the last drawn within a canvas)
// and from there to the nearest handler up the hierarchy: nothing below ever hears
// it. Pointers are tracked by id, so several fingers act independently.
class EventSystem {
 public:
  // A hit-test entry: a graphic and the root canvas it draws in.
  struct Target {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    // Screen pixels the graphic is cut to by a mask above it; none: uncut.
    std::optional<Rect> clip;
  };
  // Pixels a pressed pointer must travel before a drag begins.
  float dragThreshold = 10.0f;

  // `topmostFirst` is every drawn graphic, topmost first.
  void Process(const std::vector<InputEvent>& events, const std::vector<Target>& topmostFirst);
  // Ends (without a click) gestures whose canvas or pressed object went away since.
  void EndOrphanedGestures();
  // Ends every held gesture: the window lost focus.
  void CancelAll();

  static const Target* Raycast(Vector2 screen, const std::vector<Target>& topmostFirst);
  // Whether a UI graphic is under the pointer's last position.
  bool IsPointerOverUi(int pointerId) const;
  int pressedCount() const;

 private:
  struct PointerState {
    int id = 0;
    Vector2 position;
    Vector2 pressPosition;
    bool pressed = false;
    bool dragging = false;
    bool overUi = false;
    Ref<GameObject> press;
    Ref<GameObject> click;
    Ref<GameObject> drag;
    Ref<GameObject> enter;
    Ref<Canvas> canvas;
  };

  PointerState& State(int id);
  PointerEventData Data(const PointerState& s, Vector2 delta, bool cancelled = false) const;
  void Down(PointerState& s, Vector2 p, const std::vector<Target>& order);
  void Move(PointerState& s, Vector2 p, const std::vector<Target>& order);
  void Up(PointerState& s, Vector2 p, const std::vector<Target>& order);
  void End(PointerState& s, bool cancelled);
  void Hover(PointerState& s, GameObject* over, Vector2 delta);

  std::vector<PointerState> pointers_;
};

}  // namespace dd
