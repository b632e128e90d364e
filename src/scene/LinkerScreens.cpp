/*
 * Builds the callbacks through which a log-in drives the working screen and the message dialog.
 * Each outcome first runs `done`, which closes the working screen if it is open. The screens are
 * held by Ref and looked up at each call, so one destroyed meanwhile is skipped.
 */
#include "scene/LinkerScreens.h"

#include "audio_text/Localizator.h"
#include "platform/engine/Engine.h"
#include "ui/UIMessageDialog.h"
#include "ui/UIProcessingScreen.h"

namespace dd {

AccountLinker::Screen LinkerScreens(Ref<UIProcessingScreen> processing, Ref<UIMessageDialog> message,
                                    std::function<void(int kind)> linked, std::function<void()> unlinked) {
  auto done = [processing] {
    if (UIProcessingScreen* p = processing.get(); p && p->show()) p->Close();
  };
  AccountLinker::Screen s;
  s.showProcessing = [processing] {
    if (UIProcessingScreen* p = processing.get()) p->Show(Localizator::GetTextByTag(p->engine(), "Processing"));
  };
  s.showLogInFailed = [done, message](std::function<void()> closed) {
    done();
    UIMessageDialog* m = message.get();
    // With no dialog whose button could be pressed, the continuation runs at once, so the log-in
    // flow still goes on.
    if (!m) return closed();
    Engine& e = m->engine();
    m->Show(Localizator::GetTextByTag(e, "Message"), Localizator::GetTextByTag(e, "LogInFailedDialog"),
            [message, closed] {
              if (UIMessageDialog* shown = message.get()) shown->Close();
              closed();
            });
  };
  s.showLinked = [done, linked](int kind) {
    done();
    if (linked) linked(kind);
  };
  s.showUnlinked = [done, unlinked] {
    done();
    if (unlinked) unlinked();
  };
  return s;
}

}  // namespace dd
