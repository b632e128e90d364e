#pragma once
#include "platform/math/Vector2.h"

namespace dd {

class Engine;
class GameObject;
class Transform;
class UIAccountScreen;
class UIConsentOverlay;
class UILogInView;
class UILogOutView;
class UIShareOverlay;
struct UiTheme;

// The account question and the share offer, each on its own root canvas under `uiRoot`
// (a plain object), hidden, above every screen.
UIConsentOverlay& BuildConsentOverlay(Engine& engine, Transform& uiRoot, const UiTheme& theme);
UIShareOverlay& BuildShareOverlay(Engine& engine, Transform& uiRoot, const UiTheme& theme);

// The profile's two linking states, each built into its own box of `size` canvas units
// (an upright strip about 560 x 80 or more), laid out to that size.
UILogInView& BuildLogInView(Engine& engine, GameObject& box, Vector2 size, const UiTheme& theme);
UILogOutView& BuildLogOutView(Engine& engine, GameObject& box, Vector2 size, const UiTheme& theme);

// The linking views on a screen of their own, hosted by the screen stack of `uiRoot`.
UIAccountScreen& BuildAccountScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme);

}  // namespace dd
