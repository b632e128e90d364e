#pragma once

namespace dd {

class Engine;
class Transform;
class UIConfirmDialog;
class UIConfirmScreen;
class UIExtraSpinDialog;
class UIGameScreen;
class UIMessageDialog;
class UINavigationController;
class UINotificationScreen;
class UIOpponentPanel;
class UIPauseScreen;
class UIProcessingScreen;
class UIWaitingScreen;
struct UiTheme;

// Builders of the screens' object trees. `uiRoot` is a plain object (no canvas) that
// holds every screen's own root canvas; when it carries the scene's
// UINavigationController, the screens are hosted by it. Screens come out hidden.

// Puts the screen stack on `uiRoot` (once; later calls return the same one).
UINavigationController& BuildNavigation(Engine& engine, Transform& uiRoot);

UIGameScreen& BuildGameScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme);
UIPauseScreen& BuildPauseScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme);
UIWaitingScreen& BuildWaitingScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme);
// Over the game screen, in the place it keeps for the opponent.
UIOpponentPanel& BuildOpponentPanel(Engine& engine, Transform& uiRoot, const UiTheme& theme);

UIConfirmDialog& BuildConfirmDialog(Engine& engine, Transform& uiRoot, const UiTheme& theme);
UIConfirmScreen& BuildConfirmScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme);
// The yes/no question before an extra spin of the prize wheel.
UIExtraSpinDialog& BuildExtraSpinDialog(Engine& engine, Transform& uiRoot, const UiTheme& theme);
UIMessageDialog& BuildMessageDialog(Engine& engine, Transform& uiRoot, const UiTheme& theme);
UIProcessingScreen& BuildProcessingScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme);
// The banner canvas is enabled at once (it sorts above everything); only its label hides.
UINotificationScreen& BuildNotificationScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme);

// Canvas sort orders: screens below dialogs below the banner.
struct UISortOrder {
  static constexpr int kGame = 0;
  static constexpr int kOpponent = 1;
  static constexpr int kWaiting = 5;
  static constexpr int kScreen = 10;
  static constexpr int kProcessing = 20;
  static constexpr int kDialog = 50;
  static constexpr int kNotification = 100;
};

}  // namespace dd
