/*
 * Fills a BoosterController::Screen with closures that look up the screen, and the button where
 * they need it, at each call, so a call after either is gone does nothing.
 */
#include "scene/BoosterScreenLink.h"

#include "ui/UIBoosterButton.h"
#include "ui/UIGameScreen.h"

namespace dd {

BoosterController::Screen BoosterScreenLink::From(UIGameScreen& gameScreen) {
  // The screen may go before the controller (a scene torn down): every hook checks.
  Ref<UIGameScreen> screen(&gameScreen);
  BoosterController::Screen s;
  s.showButton = [screen](bool animated) {
    if (UIGameScreen* g = screen.get())
      if (UIBoosterButton* b = g->boosterButton.get()) b->Show(animated);
  };
  s.hideButton = [screen] {
    if (UIGameScreen* g = screen.get())
      if (UIBoosterButton* b = g->boosterButton.get()) b->Hide();
  };
  s.enableButton = [screen](bool enabled) {
    if (UIGameScreen* g = screen.get())
      if (UIBoosterButton* b = g->boosterButton.get()) b->SetDisable(!enabled);
  };
  // The handler is assigned rather than added, so a later one replaces the earlier.
  s.setClickHandler = [screen](std::function<void()> handler) {
    if (UIGameScreen* g = screen.get()) g->onBoosterClicked = std::move(handler);
  };
  return s;
}

}  // namespace dd
