#pragma once
#include <functional>
#include <string>
#include <vector>

namespace dd {

class Engine;
class Transform;
class UIConfirmDialog;
class UIConfirmScreen;
class UIGameScreen;
class UILeaderboardScreen;
class UIMessageDialog;
class UINavigationController;
class UINotificationScreen;
class UIOpponentPanel;
class UIPauseScreen;
class UIProcessingScreen;
class UIWaitingScreen;
struct UiTheme;

// The shared and in-match screens built together under one root (with the screen
// stack on it), as the game has them.
struct UIScreenSet {
  Engine* engine = nullptr;
  UINavigationController* navigation = nullptr;
  UIGameScreen* game = nullptr;
  UIPauseScreen* pause = nullptr;
  UIWaitingScreen* waiting = nullptr;
  UIConfirmDialog* confirmDialog = nullptr;
  UIConfirmScreen* confirmScreen = nullptr;
  UIMessageDialog* message = nullptr;
  UIProcessingScreen* processing = nullptr;
  UINotificationScreen* notification = nullptr;
  UIOpponentPanel* opponent = nullptr;
  UILeaderboardScreen* leaderboard = nullptr;

  static UIScreenSet Build(Engine& engine, Transform& uiRoot, const UiTheme& theme);
  // Nothing shown: the stack emptied, the dialog closed, the banner down.
  void HideAll();
  // Every screen takes its texts from the localiser again (after a language change).
  void UpdateLocalization();
};

// One state of one screen with sample inputs, for the designers' gallery. `show`
// starts from nothing shown; step the engine about `settleSeconds` before the picture.
struct UIScreenSample {
  std::string screen;
  std::string state;
  std::function<void(UIScreenSet&)> show;
  float settleSeconds = 0.3f;
};
std::vector<UIScreenSample> UIScreenSamples();

}  // namespace dd
