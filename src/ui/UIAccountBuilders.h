#pragma once

namespace dd {

class Engine;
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

// The profile's two linking states, built inside `slot` (a rectangle of about 640 x 360
// canvas units on a screen), both hidden until the profile shows one.
struct LinkingViews {
  UILogInView* logIn = nullptr;
  UILogOutView* logOut = nullptr;
};
LinkingViews BuildLinkingViews(Engine& engine, Transform& slot, const UiTheme& theme);

// The linking views on a screen of their own, hosted by the screen stack of `uiRoot`.
UIAccountScreen& BuildAccountScreen(Engine& engine, Transform& uiRoot, const UiTheme& theme);

}  // namespace dd
