/*
 * Ties the profile screen's buttons to the player's stored data. Build fills the fields from which
 * Awake makes the screen, the unlock dialog and the preview renderer. Init then hooks up the
 * handlers, and it needs Awake to have run, since Subscribe passes over a screen that is not
 * there. Browsing, choosing and buying all end in ShowSkin, which moves `selected_`, renders the
 * preview and works out the button state afresh from the price and the player record. Coins and
 * the worn skin are read from the hub's data each time, so no copy here can go stale.
 */
#include "scene/ProfileController.h"

#include "audio_text/Localizator.h"
#include "audio_text/SoundManager.h"
#include "platform/engine/Engine.h"
#include "platform/math/Strings.h"
#include "platform/render/Camera.h"
#include "progression/GameData.h"
#include "scene/SkinPreview.h"
#include "shell/GameController.h"
#include "table/SkinRenderer.h"
#include "ui/UIChallengeBuilders.h"
#include "ui/UIPlayerPanel.h"
#include "ui/UIProfileBuilder.h"
#include "ui/UIProfileScreen.h"
#include "ui/UIUnlockDialog.h"
#include "ui/UiTheme.h"

namespace dd {
ProfileController& ProfileController::Build(GameController& hub, Transform& uiRoot, Camera* tableCamera,
                                            SkinManager skins) {
  // Awake gives up without `uiRoot_` and builds the preview from `skinManager`, so both must be
  // filled in before the component wakes.
  auto& profile = hub.engine().CreateGameObject("ProfileController").AddComponent<ProfileController>();
  profile.hub_ = &hub;
  profile.uiRoot_ = &uiRoot;
  profile.skinManager = std::move(skins);
  // Clears one bit of the mask, 1 << 30, and leaves the camera's other layers as they were.
  // Without this the table camera could draw the preview disc too.
  if (tableCamera) tableCamera->cullingMask &= ~(1 << SkinPreview::LAYER);
  return profile;
}

void ProfileController::Awake() {
  if (!uiRoot_) return;
  UiTheme theme = UiTheme::Default();
  profileScreen = &BuildProfileScreen(engine(), *uiRoot_, theme);
  unlockDialog = &BuildUnlockDialog(engine(), *uiRoot_, theme);
  skinRenderer = &SkinPreview::Build(engine(), transform(), skinManager);
}

void ProfileController::Init(GameController& hub) {
  hub_ = &hub;
  // Set before LoadAvatar, which calls it without checking that it holds anything. The hub is
  // captured by reference and has to outlive this controller.
  onAvatarUpdated_ = [&hub](SpritePtr picture) { hub.OnAvatarUpdated(std::move(picture)); };
  LoadAvatar();
  Subscribe();
  // Must come before the lookup on the next line, so that a stored skin missing from the list has
  // been replaced by the time `selected_` is taken from it.
  RepairStoredSkin();
  selected_ = skinManager.FindSkinIndex(hub.data().player.skin);
}

void ProfileController::Subscribe() {
  // Handlers hold a Ref instead of `this` and look the controller up at each event, so a press
  // that comes after it is gone does nothing.
  Ref<ProfileController> self(this);
  if (UIProfileScreen* screen = profileScreen.get()) {
    screen->onBackClicked.Subscribe([self] {
      if (ProfileController* p = self.get()) p->OnBack();
    });
    // The sum may fall outside the list, as ShowSkin wraps it.
    screen->onSwitchSkin.Subscribe([self](int offset) {
      if (ProfileController* p = self.get()) p->ShowSkin(p->selected_ + offset);
    });
    screen->onSelectSkin.Subscribe([self] {
      if (ProfileController* p = self.get()) p->SelectSkin();
    });
    screen->onUnlockSkin.Subscribe([self] {
      if (ProfileController* p = self.get()) p->UnlockSkin();
    });
  }
  hub_->onLocalizationUpdated.Subscribe([self] {
    ProfileController* p = self.get();
    if (!p) return;
    if (UIProfileScreen* screen = p->profileScreen.get()) screen->UpdateLocalization();
  });
}

void ProfileController::RepairStoredSkin() {
  // A reference into the player's record: the assignment at the end changes the stored data
  // itself.
  int32_t& skin = hub_->data().player.skin;
  if (skinManager.FindSkinIndex(skin) >= 0) return;
  engine().log().Warning("Stored skin " + std::to_string(skin) + " names no skin of the list: the first skin is worn");
  skin = skinManager.skins.empty() ? 0 : skinManager.skins.front().id;
}

// Without a linked account the stored picture is not even looked for, so a file left by an earlier
// log-in stays off the panel.
void ProfileController::LoadAvatar() {
  if (!isLinked()) return;
  DataStorage* storage = hub_->storage();
  // A file that does not decode is as no file: the panel keeps its default picture.
  if (std::optional<DataStorage::Sprite> picture = storage ? storage->LoadSprite(AVATAR) : std::nullopt)
    onAvatarUpdated_(ToSprite(*picture));
}

bool ProfileController::isLinked() const { return hub_ && !hub_->data().player.linkedWith.empty(); }

void ProfileController::Show(std::function<void()> callback) {
  // Kept even when there is no hub yet, so OnBack can still lead the player out.
  callback_ = std::move(callback);
  if (!hub_) return;
  // Draws the skin again on each opening, because the player's data may have changed since the
  // last one.
  ShowSkin(selected_);
  // The coins are what the profile spends: the whole panel, as on the menu.
  if (UIPlayerPanel* panel = hub_->playerPanel.get()) panel->Show(true, true, true, true);
  UIProfileScreen* screen = profileScreen.get();
  if (!screen) return;
  // The log-out view is 0 for Facebook and 1 for whatever other account is linked.
  if (isLinked())
    screen->ShowLogOut(hub_->data().player.linkedWith == FACEBOOK ? 0 : 1);
  else
    screen->ShowLogIn();
}

void ProfileController::OnBack() {
  if (UIProfileScreen* screen = profileScreen.get(); screen && screen->show()) screen->Close();
  // A copy: the callback shows the menu, which may open this screen again.
  auto cb = callback_;
  if (cb) cb();
}

void ProfileController::ShowSkin(int value) {
  const int n = int(skinManager.skins.size());
  UIProfileScreen* screen = profileScreen.get();
  if (n == 0 || !hub_) return;
  // Wraps by one step and not by remainder: with 12 skins, 12 becomes 0 and -1 becomes 11, but 14
  // also becomes 0. `selected_` moves even when there is no screen to draw on.
  selected_ = value < 0 ? n - 1 : value >= n ? 0 : value;
  if (!screen) return;
  UIProfileScreen::UISkinView& view = screen->skinView;
  if (SkinRenderer* renderer = skinRenderer.get(); renderer && view.texture) {
    renderer->Render(selected_, *view.texture);
    view.ShowTexture();
  }
  // A skin is locked only when its price is above 0 and CheckSkin denies it, so one with price 0
  // shows as open without ever being bought.
  const SkinManager::Skin& skin = skinManager.skins[size_t(selected_)];
  const GameData::Player& player = hub_->data().player;
  if (selected_ == player.skin)
    view.ShowOpen(true);
  else if (skin.price > 0 && !player.CheckSkin(skin.id))
    view.ShowLocked(skin.price);
  else
    view.ShowOpen(false);
}

void ProfileController::SelectSkin() {
  const SkinManager::Skin* skin = skinManager.skin(selected_);
  if (!skin || !hub_) return;
  GameData::Player& player = hub_->data().player;
  // The press may come from a view that no longer matches the data: only a free or
  // bought skin is ever worn.
  if (skin->price > 0 && !player.CheckSkin(skin->id)) return;
  if (player.skin == selected_) return;
  player.skin = selected_;
  // The redraw now finds `selected_` equal to the player's skin and marks it as worn.
  ShowSkin(selected_);
}

// Buying does not put the skin on: the worn skin stays until SelectSkin is called.
void ProfileController::UnlockSkin() {
  const SkinManager::Skin* skin = skinManager.skin(selected_);
  if (!skin || !hub_) return;
  GameData::Player& player = hub_->data().player;
  // A repeated or stale press (a free skin, one bought already) changes nothing.
  if (skin->price <= 0 || player.CheckSkin(skin->id)) return;
  Engine& e = engine();
  // Exactly enough is enough: 500 coins buy a skin of price 500 and leave 0. This branch always
  // returns, so the subtraction below cannot take the coins under zero.
  if (player.money < skin->price) {
    UIUnlockDialog* dialog = unlockDialog.get();
    UIProfileScreen* screen = profileScreen.get();
    // A second press while the dialog is open is dropped, so it is not shown twice.
    if (!dialog || !screen || dialog->show()) return;
    Ref<UIUnlockDialog> d(dialog);
    dialog->Show(
        *screen,
        Strings::Format(Localizator::GetTextByTag(e, "NotEnoughMoneyForSkinDialog"), {std::to_string(skin->price)}),
        Localizator::GetTextByTag(e, "Okay"), [d](bool) {
          if (UIUnlockDialog* open = d.get()) open->Close();
        });
    return;
  }
  player.money -= skin->price;
  player.UnlockSkin(skin->id);
  if (UIPlayerPanel* panel = hub_->playerPanel.get()) panel->SetMoney(player.money, true);
  if (SoundManager* sound = hub_->soundManager()) sound->PlaySound(SoundManager::Sound::Purchase);
  // Comes after the payment and the unlock, because the view reads its state from the player
  // record.
  ShowSkin(selected_);
}

void ProfileController::UpdateAvatar(const std::optional<DataStorage::Sprite>& picture) {
  if (picture)
    if (DataStorage* storage = hub_ ? hub_->storage() : nullptr) storage->SaveSprite(AVATAR, *picture);
  // Runs whether or not a storage was there to save to; a null sprite is the request for the
  // default picture.
  if (onAvatarUpdated_) onAvatarUpdated_(picture ? ToSprite(*picture) : nullptr);
}

SpritePtr ProfileController::ToSprite(const DataStorage::Sprite& picture) {
  // A picture without a texture counts as no picture, and callers pass the null on.
  if (!picture.texture) return nullptr;
  return Sprite::Create(picture.texture,
                        Rect(float(picture.x), float(picture.y), float(picture.width), float(picture.height)), {},
                        picture.pivot);
}

}  // namespace dd
