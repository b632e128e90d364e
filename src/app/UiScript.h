#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Vector2.h"

namespace dd {

// The steps of a `--ui` script: the game driven through its own buttons and touches.
// Steps are separated by ";" or new lines:
//   press NAME                a button by its object name or its shown text
//   press NAME xN             the same, N times (2 to 9) within one frame: a quick
//                             double tap that lands before the screen answers the first
//   back                      the device's back key
//   wait SECONDS              that much simulated time
//   await NAME [SECONDS]      until the button NAME (or showing the text NAME) can be
//                             pressed, at most SECONDS of simulated time (default 60)
//   drag FROMX,FROMY TOX,TOY  one finger across the screen, in pixels from the top left
struct UiStep {
  enum class Kind { Press, Back, Wait, Drag, Await };
  Kind kind = Kind::Back;
  std::string text;      // the step as written, for messages
  std::string name;      // press, await
  int presses = 1;       // press: how many in the one frame
  float seconds = 0.0f;  // wait, await (the limit)
  Vector2 from, to;      // drag

  // Fills `out`, or returns what is wrong with the script (bad usage).
  static std::optional<std::string> Parse(const std::string& script, std::vector<UiStep>& out);
};

}  // namespace dd
