#pragma once
#include <string>
#include <vector>

#include "platform/math/Rect.h"

namespace dd {

class GameObject;
class Text;

// What every shown screen is held to, by the designers' gallery and by the tests: each
// text fits its box, breaks no word of a spaced script across lines and is drawn at
// kMinTextPixels or more; each drawn element stays inside the screen's safe area
// (confetti and flying reward icons aside, which cross the edges on purpose).
class UILayoutCheck {
 public:
  // Smaller text is hard to read at arm's length on a phone held either way.
  static constexpr int kMinTextPixels = 20;

  struct Fault {
    std::string path;            // the object's path under the UI root
    const Text* text = nullptr;  // set for a text's own faults
    std::string what;            // "does not fit", "leaves the safe area by 12 px on the left", ...
  };

  // The faults of everything drawn under `uiRoot` now; `safeArea` in screen pixels.
  static std::vector<Fault> Run(GameObject& uiRoot, Rect safeArea);
};

}  // namespace dd
