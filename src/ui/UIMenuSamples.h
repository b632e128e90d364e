#pragma once
#include <functional>
#include <string>
#include <vector>

namespace dd {

class Engine;
class Transform;
class UIConfirmScreen;
class UIMainMenuScreen;
class UIPlayerPanel;
class UISettingsScreen;
struct UiTheme;

// The menu side's screens built under one root (beside the shared ones, whose quit
// question the menu asks), as the game has them.
struct UIMenuScreenSet {
  Engine* engine = nullptr;
  UIMainMenuScreen* mainMenu = nullptr;
  UISettingsScreen* settings = nullptr;
  UIPlayerPanel* playerPanel = nullptr;
  UIConfirmScreen* question = nullptr;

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
