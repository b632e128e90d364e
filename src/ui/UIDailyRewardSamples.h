#pragma once
#include <functional>
#include <string>
#include <vector>

namespace dd {

class Engine;
class Transform;
class UIDailyRewardScreen;
class UIDailySpinScreen;
class UIExtraSpinDialog;
struct UiTheme;

// The daily rewards' screens built under one root, as the game has them: the wheel
// with the eight segments the game ships.
struct UIDailyRewardSet {
  UIDailyRewardScreen* rewards = nullptr;
  UIDailySpinScreen* wheel = nullptr;
  UIExtraSpinDialog* extraSpin = nullptr;

  static UIDailyRewardSet Build(Engine& engine, Transform& uiRoot, const UiTheme& theme);
  void HideAll();
  void UpdateLocalization();
};

// One state of a daily-rewards screen with sample values, for the designers' gallery.
struct UIDailyRewardSample {
  std::string screen;
  std::string state;
  std::function<void(UIDailyRewardSet&)> show;
  float settleSeconds = 0.4f;
};
std::vector<UIDailyRewardSample> UIDailyRewardSamples();

}  // namespace dd
