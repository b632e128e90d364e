#pragma once
#include <functional>
#include <string>
#include <vector>

namespace dd {

class UICustomGameScreen;

// One state of the custom game's screen with sample choices, for the designers'
// gallery: built with two sides and the three round counts the game ships with.
struct UICustomGameScreenSample {
  std::string state;
  std::function<void(UICustomGameScreen&)> show;
  float settleSeconds = 0.3f;
};
std::vector<UICustomGameScreenSample> UICustomGameScreenSamples();

}  // namespace dd
