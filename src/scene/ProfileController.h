#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/canvas/Sprite.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "progression/DataStorage.h"
#include "shell/MenuMode.h"
#include "table/SkinManager.h"

namespace dd {

class Camera;
class GameController;
class SkinRenderer;
class Transform;
class UIProfileScreen;
class UIUnlockDialog;

// The player's profile, opened from the avatar on the player panel: browsing the
// checker skins in a preview, unlocking a priced one once with coins, and choosing the
// one the player's checkers wear. Keeps the stored avatar on the panel; linking a social
// account (which brings the avatar) hangs in the screen's linking slot.
class ProfileController : public Component, public MenuMode {
 public:
  static constexpr const char* AVATAR = DataStorage::kAvatar;
  static constexpr const char* FACEBOOK = "facebook";
  static constexpr const char* GOOGLE = "google";

  Ref<UIProfileScreen> profileScreen;
  Ref<UIUnlockDialog> unlockDialog;
  SkinManager skinManager;
  Ref<SkinRenderer> skinRenderer;
  int32_t avatarSize = 240;

  // Adds the profile to the game scene; its screens and the preview are made when it
  // wakes. The table camera stops drawing the preview's layer.
  static ProfileController& Build(GameController& hub, Transform& uiRoot, Camera* tableCamera, SkinManager skins);

  void Init(GameController& hub) override;
  void Show(std::function<void()> callback) override;
  // Nothing of the profile keeps the other modes out.
  bool inGame() const override { return false; }

  // Previews the skin at `value`, wrapping round at both ends of the list.
  void ShowSkin(int value);
  // The previewed skin becomes the player's, when it is free or unlocked.
  void SelectSkin();
  // Pays for the previewed skin when it is priced, still locked and affordable;
  // explains the price when the coins do not cover it.
  void UnlockSkin();
  // Saves a linked account's picture as the avatar and shows it on the panel; none
  // shows the default picture (the file stays for the next log-in to replace).
  void UpdateAvatar(const std::optional<DataStorage::Sprite>& picture);
  bool isLinked() const;
  int selected() const { return selected_; }

  static SpritePtr ToSprite(const DataStorage::Sprite& picture);

 protected:
  void Awake() override;

 private:
  // A stored skin that names no skin of the list reads as the first one.
  void RepairStoredSkin();
  void LoadAvatar();
  void OnBack();
  void Subscribe();

  GameController* hub_ = nullptr;
  Transform* uiRoot_ = nullptr;
  std::function<void()> callback_;
  std::function<void(SpritePtr)> onAvatarUpdated_;
  int selected_ = -1;
};

}  // namespace dd
