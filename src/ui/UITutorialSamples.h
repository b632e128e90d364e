#pragma once
#include <functional>
#include <string>
#include <vector>

namespace dd {

class UIGameScreen;
class UITutorialScreen;

// One state of the tutorial's overlay over the game screen, as the stages show it,
// for the designers' gallery.
struct UITutorialScreenSample {
  std::string state;
  std::function<void(UIGameScreen&, UITutorialScreen&)> show;
  float settleSeconds = 0.5f;
};
std::vector<UITutorialScreenSample> UITutorialScreenSamples();

}  // namespace dd
