#pragma once

namespace dd {

class Engine;
class Transform;
class UICustomGameScreen;
struct UiTheme;

// The custom game's choices: `sides` side buttons and `roundTabs` round tabs (as many
// as the designer's lists offer). As the other builders: `uiRoot` is the plain object
// with the screen stack; the screen comes out hidden.
UICustomGameScreen& BuildCustomGameScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme, int sides,
                                          int roundTabs);

}  // namespace dd
