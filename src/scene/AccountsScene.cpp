/*
 * Build runs first and only creates components: the account controllers, the linker and the
 * deep-link manager go on one object and are handed to the hub, and this component goes on the UI
 * root. Awake then builds the overlays, the message dialog and the processing screen, and puts an
 * AccountsMode in the hub's profile slot if that slot is still empty. Start comes last and, when
 * the slot holds a ProfileController with a screen, builds the log-in and log-out views inside it.
 * Which of the two drives the AccountLinker therefore depends on hub->profileController being set
 * before Awake.
 */
#include "scene/AccountsScene.h"

#include "platform/canvas/RectTransform.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Strings.h"
#include "platform/services/ConsentGate.h"
#include "platform/services/LocalShareProvider.h"
#include "scene/AccountsMode.h"
#include "scene/LinkerScreens.h"
#include "scene/ProfileController.h"
#include "services/AccountLinker.h"
#include "services/DeepLinkManager.h"
#include "services/FBController.h"
#include "services/GoogleController.h"
#include "services/ServiceKeys.h"
#include "shell/GameController.h"
#include "ui/UIAccountBuilders.h"
#include "ui/UIConsentOverlay.h"
#include "ui/UILogInView.h"
#include "ui/UILogOutView.h"
#include "ui/UIMessageDialog.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UIProcessingScreen.h"
#include "ui/UIProfileScreen.h"
#include "ui/UIScreenBuilders.h"
#include "ui/UIShareOverlay.h"
#include "ui/UiTheme.h"

namespace dd {

void AccountsScene::Build(Engine& engine, GameController& hub, GameObject& uiRoot, const ServiceKeys& keys,
                          std::ostream* jsonLines) {
  GameObject& accounts = engine.CreateGameObject("Accounts");
  hub.fbController = &accounts.AddComponent<FBController>();
  auto& google = accounts.AddComponent<GoogleController>();
  google.androidClientId = keys.Get("google", "androidClientId");
  google.iOSClientId = keys.Get("google", "iOSClientId");
  hub.googleController = &google;
  hub.accountLinker = &accounts.AddComponent<AccountLinker>();
  auto& links = accounts.AddComponent<DeepLinkManager>();
  links.knownRegions = Strings::Split(keys.Get("links", "regions"), ' ');
  links.jsonLines = jsonLines;
  hub.deepLinkManager = &links;
  // hub is assigned after AddComponent returns, so waking has to come later than this call: an
  // Awake run inside it would find a null hub and build nothing.
  uiRoot.AddComponent<AccountsScene>().hub = &hub;
}

void AccountsScene::Awake() {
  if (!hub) return;
  UiTheme theme = UiTheme::Default();
  Engine& e = engine();
  Transform& root = transform();
  BuildConsentOverlay(e, root, theme).Attach(ConsentGate::Install(e));
  if (auto* share = e.services().Get<LocalShareProvider>()) {
    UIShareOverlay& overlay = BuildShareOverlay(e, root, theme);
    overlay.banner = hub->notificationScreen;
    overlay.Attach(*share);
  }
  // A dialog the hub already has is reused, so the log-in messages share it with the rest of the
  // game.
  if (!hub->messageDialog) hub->messageDialog = &BuildMessageDialog(e, root, theme);
  processing_ = &BuildProcessingScreen(e, root, theme);
  if (hub->profileController) return;
  auto& mode = gameObject().AddComponent<AccountsMode>();
  mode.linker = hub->accountLinker;
  mode.screen = &BuildAccountScreen(e, root, theme);
  mode.processingScreen = processing_;
  mode.messageDialog = hub->messageDialog;
  hub->profileController = &mode;
}

void AccountsScene::Start() {
  // An AccountsMode in the slot fails this cast, so its own screen is left alone here.
  auto* profile = hub ? dynamic_cast<ProfileController*>(hub->profileController) : nullptr;
  if (UIProfileScreen* screen = profile ? profile->profileScreen.get() : nullptr) LinkIntoProfile(*screen);
}

void AccountsScene::LinkIntoProfile(UIProfileScreen& screen) {
  AccountLinker* linker = hub->accountLinker;
  UIProfileScreen::UILinkingView& slot = screen.linkingView;
  GameObject* logInBox = slot.logInView.background.get();
  GameObject* logOutBox = slot.logOutView.background.get();
  RectTransform* strip = slot.background ? slot.background->GetComponent<RectTransform>() : nullptr;
  // Checked before anything is built, so a missing part leaves the slot as it was, without half of
  // its views.
  if (!linker || !logInBox || !logOutBox || !strip) return;
  UiTheme theme = UiTheme::Default();
  Vector2 size = strip->size();
  UILogInView& logIn = BuildLogInView(engine(), *logInBox, size, theme);
  UILogOutView& logOut = BuildLogOutView(engine(), *logOutBox, size, theme);
  slot.name = logOut.nameLabel;
  slot.picture = logOut.picture;
  // The views' presses are the slot's, which the screen raises as its own.
  Ref<UIProfileScreen> shown(&screen);
  // A press travels from the view to the slot's event, is raised again by the screen, and reaches
  // the linker through the subscriptions below.
  logIn.onLogIn.Subscribe([shown](int kind) {
    if (UIProfileScreen* s = shown.get()) s->linkingView.onLogIn.Invoke(kind);
  });
  logOut.onLogOut.Subscribe([shown] {
    if (UIProfileScreen* s = shown.get()) s->linkingView.onLogOut.Invoke();
  });
  screen.onLinkClicked.Subscribe([linker](int kind) { linker->LogIn(kind); });
  screen.onLogOutClicked.Subscribe([linker] { linker->LogOut(); });
  Ref<GameController> owner(hub);
  Ref<UILogOutView> view(&logOut);
  // Runs when an account becomes linked: the screen switches to its log-out side first, then the
  // view gets the account's name and the panel's avatar, or a null picture when there is no panel.
  auto linked = [shown, owner, view](int kind) {
    UIProfileScreen* s = shown.get();
    if (!s) return;
    s->ShowLogOut(kind);
    if (UILogOutView* v = view.get())
      v->SetLinked(kind, kind == AccountLinker::kFacebook ? "Facebook" : "Google",
                   owner && owner->playerPanel ? owner->playerPanel->avatar() : nullptr);
  };
  auto unlinked = [shown] {
    if (UIProfileScreen* s = shown.get()) s->ShowLogIn();
  };
  linker->screen = LinkerScreens(processing_, hub->messageDialog, linked, unlinked);
  // Shown last, when both views and the linker's callbacks are in place.
  slot.SetVisible(true);
}

}  // namespace dd
