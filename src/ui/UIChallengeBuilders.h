#pragma once

namespace dd {

class Engine;
class Transform;
class UIChallengesScreen;
class UIUnlockDialog;
struct UiTheme;

// Object trees of the challenge list and of the locked-entry dialog. As the other
// builders: `uiRoot` is the plain object with the screen stack; screens come out hidden.
// `buttonsPerPage` entries make one page (at least one).
UIChallengesScreen& BuildChallengesScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme, int buttonsPerPage);
UIUnlockDialog& BuildUnlockDialog(Engine& engine, Transform& uiRoot, const UiTheme& theme);

}  // namespace dd
