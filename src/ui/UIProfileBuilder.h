#pragma once

namespace dd {

class Engine;
class Transform;
class UIProfileScreen;
struct UiTheme;

// Object tree of the profile screen: the skin preview with its arrows, price and
// buttons, and the (hidden) slot for the account linking. As the other builders:
// `uiRoot` is the plain object with the screen stack; the screen comes out hidden.
UIProfileScreen& BuildProfileScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme);

}  // namespace dd
