#pragma once

namespace dd {

class Engine;
class Transform;
class UITutorialScreen;
struct UiTheme;

// The tutorial's overlay: its information dialog and its message bar, hidden. As the
// other builders: `uiRoot` is the plain object with the screen stack.
UITutorialScreen& BuildTutorialScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme);

}  // namespace dd
