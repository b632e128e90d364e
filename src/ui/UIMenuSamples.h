#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dd {

class Engine;
class Transform;
class UIChallengesScreen;
class UIConfirmScreen;
class UIMainMenuScreen;
class UIPlayerPanel;
class UISettingsScreen;
class UIUnlockDialog;
struct UiTheme;

// The menu side's screens built under one root (beside the shared ones, whose quit
// question the menu asks), as the game has them.
struct UIMenuScreenSet {
  Engine* engine = nullptr;
  UIMainMenuScreen* mainMenu = nullptr;
  UISettingsScreen* settings = nullptr;
  UIPlayerPanel* playerPanel = nullptr;
  UIConfirmScreen* question = nullptr;
  UIChallengesScreen* challenges = nullptr;
  UIUnlockDialog* unlockDialog = nullptr;
  // What the challenge list shows in the samples; kept here so it outlives the list.
  std::shared_ptr<void> challengeData;

  static UIMenuScreenSet Build(Engine& engine, Transform& uiRoot, const UiTheme& theme, UIConfirmScreen& question);
};

// One state of a menu screen with sample inputs, for the designers' gallery.
struct UIMenuScreenSample {
  std::string screen;
  std::string state;
  std::function<void(UIMenuScreenSet&)> show;
  float settleSeconds = 0.3f;
};
std::vector<UIMenuScreenSample> UIMenuScreenSamples();

}  // namespace dd
