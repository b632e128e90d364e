#pragma once
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "ui/UICustomButton.h"

namespace dd {

// A button's click raising one of its screen's events. The screen is held weakly: a
// click that arrives while the screen is being torn down raises nothing.
template <class Screen>
void LinkClick(const Ref<UICustomButton>& button, Screen& screen, Event<> Screen::*event) {
  UICustomButton* b = button.get();
  if (!b) return;
  b->onClick().Subscribe([self = Ref<Screen>(&screen), event] {
    if (Screen* s = self.get()) (s->*event).Invoke();
  });
}

}  // namespace dd
