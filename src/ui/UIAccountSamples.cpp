/*
 * Connects the account dialogs to the services that open them and supplies sample states for them.
 * Build installs the consent gate and the share provider and attaches an overlay to each. The
 * samples then act through the gate, the provider or the account screen, not on the overlays
 * directly, so they need the struct that Build returned.
 */
#include "ui/UIAccountSamples.h"

#include "platform/engine/Engine.h"
#include "platform/services/ConsentGate.h"
#include "platform/services/LocalShareProvider.h"
#include "ui/UIAccountBuilders.h"
#include "ui/UIAccountScreen.h"
#include "ui/UIConsentOverlay.h"
#include "ui/UIShareOverlay.h"

namespace dd {

UIAccountScreens UIAccountScreens::Build(Engine& engine, Transform& uiRoot, const UiTheme& theme) {
  UIAccountScreens screens;
  screens.gate = &ConsentGate::Install(engine);
  BuildConsentOverlay(engine, uiRoot, theme).Attach(*screens.gate);
  screens.share = &LocalShareProvider::Install(engine, {});
  BuildShareOverlay(engine, uiRoot, theme).Attach(*screens.share);
  screens.account = &BuildAccountScreen(engine, uiRoot, theme);
  return screens;
}

std::vector<UIAccountSample> UIAccountSamples() {
  auto ask = [](const char* service, const char* name) {
    // The lambda keeps the two pointers, not the text, so ask needs string literals or other
    // strings that outlive the sample.
    return [service, name](UIAccountScreens& s) { s.gate->Ask(service, name, [](ConsentAnswer) {}); };
  };
  return {
      {"consent-facebook", ask("Facebook", "Ann")},
      // The longest a local account's name may be wraps inside the question.
      {"consent-long-name", ask("Google", "Maximiliane Konstantinopolskaya-Wolkenstein of the Northern Shore")},
      {"share-invitation",
       [](UIAccountScreens& s) {
         s.share->Share("Disc Duel",
                        "Join me for a match of Disc Duel! Open this link to play: "
                        "discduel://join?eu=Xy7Qp2Lm9Rt4Vb8Nc3Ws",
                        [](bool) {});
       }},
      {"account-unlinked",
       [](UIAccountScreens& s) {
         // The view is chosen before the screen is shown, since both views start inactive.
         s.account->ShowLogIn();
         s.account->Show([] {});
       }},
      {"account-linked",
       [](UIAccountScreens& s) {
         s.account->ShowLogOut(1, "Google", nullptr);
         s.account->Show([] {});
       }},
  };
}

}  // namespace dd
