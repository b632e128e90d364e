/*
 * Connects the account screen to the account linker. Init wires the log-in and log-out views to
 * the linker and hands it callbacks that redraw through ShowState, which picks the view from the
 * linker's current link. Init also stores the hub, from which ShowState takes the avatar.
 */
#include "scene/AccountsMode.h"

#include "platform/engine/Engine.h"
#include "scene/LinkerScreens.h"
#include "services/AccountLinker.h"
#include "shell/GameController.h"
#include "ui/UIAccountScreen.h"
#include "ui/UILogInView.h"
#include "ui/UILogOutView.h"
#include "ui/UIPlayerPanel.h"

namespace dd {

void AccountsMode::Init(GameController& hub) {
  hub_ = &hub;
  if (!linker || !screen) return;
  // The callbacks below ask this Ref for the object when they fire and do nothing if it gives
  // null.
  Ref<AccountsMode> self(this);
  if (UILogInView* v = screen->logInView.get())
    v->onLogIn.Subscribe([self](int kind) {
      if (AccountsMode* m = self.get()) m->linker->LogIn(kind);
    });
  if (UILogOutView* v = screen->logOutView.get())
    v->onLogOut.Subscribe([self] {
      if (AccountsMode* m = self.get()) m->linker->LogOut();
    });
  auto refresh = [self] {
    if (AccountsMode* m = self.get()) m->ShowState();
  };
  linker->screen = LinkerScreens(
      processingScreen, messageDialog, [refresh](int) { refresh(); }, refresh);
  hub.onLocalizationUpdated.Subscribe([self] {
    if (AccountsMode* m = self.get()) m->screen->UpdateLocalization();
  });
}

void AccountsMode::ShowState() {
  if (!screen || !linker) return;
  if (!linker->isLinked()) {
    screen->ShowLogIn();
    return;
  }
  int kind = linker->linkedKind();
  UIPlayerPanel* panel = hub_ ? hub_->playerPanel.get() : nullptr;
  screen->ShowLogOut(kind, kind == AccountLinker::kFacebook ? "Facebook" : "Google", panel ? panel->avatar() : nullptr);
}

void AccountsMode::Show(std::function<void()> callback) {
  // Without a screen the callback runs at once, so whoever waits for it still goes on.
  if (!screen) return callback();
  ShowState();
  screen->Show(std::move(callback));
}

}  // namespace dd
