/*
 * Turns button presses on the profile screen into its events, and switches the skin and account
 * views between their states. Start wires it all: the skin view takes plain callbacks and the
 * linking view has events of its own, and both are forwarded to the screen's events. The skin view
 * keeps no locked flag: ShowLocked and ShowOpen set the buttons, and the state is read back from
 * them.
 */
#include "ui/UIProfileScreen.h"

#include "audio_text/Localizator.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RawImage.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderTexture.h"
#include "ui/UICustomButton.h"

namespace dd {

void UIProfileScreen::UILinkingView::SetLinked(const std::string& accountName, SpritePtr accountPicture) {
  const bool isLinked = !accountName.empty();
  logInView.SetVisible(!isLinked);
  logOutView.SetVisible(isLinked);
  // The old name and picture stay in place when unlinked, as the view that holds them is hidden.
  if (!isLinked) return;
  if (Text* t = name.get()) t->SetText(accountName);
  // Without a picture the sprite already there is kept.
  if (Image* i = picture.get(); i && accountPicture) i->sprite = std::move(accountPicture);
}

void UIProfileScreen::UISkinView::Init(std::function<void(int)> onSwitch, std::function<void()> onSelect,
                                       std::function<void()> onUnlock) {
  // The texture is sized once, here, so iconSize has to be set before Init.
  texture = std::make_shared<RenderTexture>(iconSize, iconSize, 16);
  ShowTexture();
  auto wire = [](const Ref<UICustomButton>& button, std::function<void()> action) {
    if (UICustomButton* b = button.get())
      b->onClick().Subscribe([action = std::move(action)] {
        if (action) action();
      });
  };
  // The wrapper is never empty, so the check inside wire doesn't cover onSwitch: it must be a
  // callable function.
  wire(leftButton, [onSwitch] { onSwitch(-1); });
  wire(rightButton, [onSwitch] { onSwitch(+1); });
  wire(selectButton, std::move(onSelect));
  wire(unlockButton, std::move(onUnlock));
}

void UIProfileScreen::UISkinView::ShowTexture() {
  RawImage* view = image.get();
  if (!view || !texture) return;
  // The view gets just the texture's id, so the `texture` member has to keep the texture alive
  // while it is drawn.
  view->externalTexture = texture->textureId();
}

void UIProfileScreen::UISkinView::ShowLocked(int cost) {
  if (UICustomButton* b = selectButton.get()) b->SetShow(false);
  if (UICustomButton* b = unlockButton.get()) b->SetShow(true);
  price.SetVisible(true);
  price.SetText(std::to_string(cost));
}

void UIProfileScreen::UISkinView::ShowOpen(bool selected) {
  if (UICustomButton* b = unlockButton.get()) b->SetShow(false);
  price.SetVisible(false);
  UICustomButton* b = selectButton.get();
  if (!b) return;
  b->SetShow(true);
  // The disabled state also records that this skin is the selected one; UpdateLocalization reads
  // it back to choose the caption.
  b->SetDisable(selected);
  b->SetParams(Localizator::GetTextByTag(b->engine(), selected ? "Selected" : "Select"));
}

bool UIProfileScreen::UISkinView::locked() const {
  UICustomButton* b = unlockButton.get();
  // True after ShowLocked and false after ShowOpen, as these show and hide the unlock button.
  // Without that button a skin is never reported as locked.
  return b && b->show();
}

void UIProfileScreen::Start() {
  Ref<UIProfileScreen> self(this);
  // Takes a pointer to the event member rather than the event itself, so the event is reached
  // through the screen only once the press has found it alive.
  auto raise = [self](const Ref<UICustomButton>& button, Event<> UIProfileScreen::*event) {
    if (UICustomButton* b = button.get())
      b->onClick().Subscribe([self, event] {
        if (UIProfileScreen* s = self.get()) (s->*event).Invoke();
      });
  };
  raise(backButton, &UIProfileScreen::onBackClicked);
  linkingView.onLogIn.Subscribe([self](int kind) {
    if (UIProfileScreen* s = self.get()) s->onLinkClicked.Invoke(kind);
  });
  linkingView.onLogOut.Subscribe([self] {
    if (UIProfileScreen* s = self.get()) s->onLogOutClicked.Invoke();
  });
  skinView.Init(
      [self](int offset) {
        if (UIProfileScreen* s = self.get()) s->onSwitchSkin.Invoke(offset);
      },
      [self] {
        if (UIProfileScreen* s = self.get()) s->onSelectSkin.Invoke();
      },
      [self] {
        if (UIProfileScreen* s = self.get()) s->onUnlockSkin.Invoke();
      });
  UpdateLocalization();
}

void UIProfileScreen::ShowLogIn() {
  // The empty name is what selects the log-in view.
  linkingView.SetLinked("", nullptr);
  Show();
}

void UIProfileScreen::ShowLogOut(int kind) {
  const char* names[] = {"Facebook", "Google"};
  // A kind outside the logo list gives no logo, and SetLinked then leaves the picture as it was.
  // With one logo, kind 1 still gets its name but no new picture.
  SpritePtr logo = kind >= 0 && size_t(kind) < linkingView.logos.size() ? linkingView.logos[size_t(kind)] : nullptr;
  // An unknown kind needs some text here, because an empty name would bring up the log-in view
  // instead.
  linkingView.SetLinked(kind == 0 || kind == 1 ? names[kind] : "?", std::move(logo));
  Show();
}

void UIProfileScreen::UpdateLocalization() {
  Engine& e = engine();
  header.SetText(Localizator::GetTextByTag(e, "Customization"));
  if (UICustomButton* b = backButton.get()) b->SetParams(Localizator::GetTextByTag(e, "Back"));
  if (UICustomButton* b = skinView.unlockButton.get()) b->SetParams(Localizator::GetTextByTag(e, "Unlock"));
  // The caption depends on state, so a language change while a skin is selected must not turn it
  // back to "Select".
  if (UICustomButton* b = skinView.selectButton.get())
    b->SetParams(Localizator::GetTextByTag(e, b->disable() ? "Selected" : "Select"));
}

}  // namespace dd
