/*
 * Creates the menu screens under its own transform as the object wakes, and stores them on the
 * hub. The hub must be assigned before that, since without one nothing is built, and the
 * navigation is made ahead of the screens.
 */
#include "scene/MenuScreens.h"

#include "platform/engine/GameObject.h"
#include "services/SocialController.h"
#include "shell/GameController.h"
#include "ui/UIConfirmScreen.h"
#include "ui/UILeaderboardBuilder.h"
#include "ui/UILeaderboardScreen.h"
#include "ui/UIMainMenuScreen.h"
#include "ui/UIMenuBuilders.h"
#include "ui/UINotificationScreen.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UISettingsScreen.h"
#include "ui/UiTheme.h"

namespace dd {

void MenuScreens::Awake() {
  if (!hub) return;
  UiTheme theme = UiTheme::Default();
  Transform& root = transform();
  BuildNavigation(engine(), root);
  hub->mainMenuScreen = &BuildMainMenuScreen(engine(), root, theme);
  hub->settingsScreen = &BuildSettingsScreen(engine(), root, theme);
  hub->confirmDialog = &BuildConfirmScreen(engine(), root, theme);
  hub->notificationScreen = &BuildNotificationScreen(engine(), root, theme);
  hub->playerPanel = &BuildPlayerPanel(engine(), root, theme);
  // The leaderboard is built only where a social controller can open it. The lambda holds a Ref,
  // so a table that arrives after the screen is gone is dropped.
  if (SocialController* social = hub->socialController) {
    Ref<UILeaderboardScreen> board = &BuildLeaderboardScreen(engine(), root, theme);
    social->showLeaderboard = [board](const LeaderboardService::Table& table) {
      if (UILeaderboardScreen* screen = board.get()) screen->Show(table);
    };
  }
}

}  // namespace dd
