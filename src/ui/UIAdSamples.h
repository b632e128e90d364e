#pragma once
#include <functional>
#include <string>
#include <vector>

namespace dd {

class HouseAdsProvider;

// The advertisement overlay's states for the designers' gallery and the screen tests,
// driven through the house-ad provider as a real show would be (the provider's
// presenter must be the overlay). Step the engine `settleSeconds` before looking.
struct UIAdSample {
  std::string state;
  std::function<void(HouseAdsProvider&)> show;
  float settleSeconds = 0.3f;
  // Drawn over the main menu, to show that the banner covers none of its buttons.
  bool overMainMenu = false;
};
std::vector<UIAdSample> UIAdSamples();

}  // namespace dd
