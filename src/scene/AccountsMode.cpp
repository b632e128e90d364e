#include "scene/AccountsMode.h"

#include "audio_text/Localizator.h"
#include "platform/engine/Engine.h"
#include "services/AccountLinker.h"
#include "shell/GameController.h"
#include "ui/UIAccountScreen.h"
#include "ui/UILogInView.h"
#include "ui/UILogOutView.h"
#include "ui/UIMessageDialog.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UIProcessingScreen.h"

namespace dd {

void AccountsMode::Init(GameController& hub) {
  hub_ = &hub;
  if (!linker || !screen) return;
  Ref<AccountsMode> self(this);
  if (UILogInView* v = screen->logInView.get())
    v->onLogIn.Subscribe([self](int kind) {
      if (AccountsMode* m = self.get()) m->linker->LogIn(kind);
    });
  if (UILogOutView* v = screen->logOutView.get())
    v->onLogOut.Subscribe([self] {
      if (AccountsMode* m = self.get()) m->linker->LogOut();
    });
  Engine& e = engine();
  AccountLinker::Screen& s = linker->screen;
  s.showProcessing = [this, &e] {
    if (processingScreen) processingScreen->Show(Localizator::GetTextByTag(e, "Processing"));
  };
  s.showLogInFailed = [this, &e](std::function<void()> closed) {
    if (processingScreen) processingScreen->Close();
    if (!messageDialog) return closed();
    messageDialog->Show(Localizator::GetTextByTag(e, "Message"), Localizator::GetTextByTag(e, "LogInFailedDialog"),
                        std::move(closed));
  };
  s.showLinked = [this](int) {
    if (processingScreen) processingScreen->Close();
    ShowState();
  };
  s.showUnlinked = [this] {
    if (processingScreen) processingScreen->Close();
    ShowState();
  };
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
  if (!screen) return callback();
  ShowState();
  screen->Show(std::move(callback));
}

}  // namespace dd
