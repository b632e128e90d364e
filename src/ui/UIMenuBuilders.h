#pragma once

namespace dd {

class Engine;
class Transform;
class UIMainMenuScreen;
class UIPlayerPanel;
class UISettingsScreen;
struct UiTheme;

// Object trees of the menu side: the main menu, the settings and the player panel.
// As the other builders: `uiRoot` is the plain object with the screen stack; screens
// come out hidden.
UIMainMenuScreen& BuildMainMenuScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme);
UISettingsScreen& BuildSettingsScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme);
// Not on the screen stack: it stays over the menus on its own canvas.
UIPlayerPanel& BuildPlayerPanel(Engine& engine, Transform& uiRoot, const UiTheme& theme);

}  // namespace dd
