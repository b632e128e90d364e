#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/Sprite.h"
#include "platform/engine/Event.h"
#include "ui/UICanvasController.h"
#include "ui/UIDynamicLabel.h"
#include "ui/UIView.h"

namespace dd {

class Image;
class RawImage;
class RenderTexture;
class Text;
class UICustomButton;

// The player's own corner: the skin browser with its preview (unlocking a priced skin
// with coins, choosing one) and the slot for linking a social account. A passive
// view: it raises events and shows what its controller tells it.
class UIProfileScreen : public UICanvasController {
 public:
  // Where the account linking stands. The sign-in views hang in `logInView` and
  // `logOutView`; the slot itself stays hidden until a build has account linking.
  class UILinkingView : public UIView {
   public:
    // An account kind's button was pressed (0 Facebook, 1 Google).
    Event<int> onLogIn;
    Event<> onLogOut;
    UIView logInView;
    UIView logOutView;
    Ref<Text> name;
    Ref<Image> picture;
    // Per account kind, the logo the linked state shows when it has no picture.
    std::vector<SpritePtr> logos;

    // A name: the linked state with the account's name and picture (none: keeps
    // what it shows); an empty name: the log-in state.
    void SetLinked(const std::string& accountName, SpritePtr accountPicture);
    bool linked() const { return logOutView.visible(); }
  };

  // The preview of one skin with the arrows to browse and the button that fits it:
  // unlock with its price, select, or the disabled "Selected".
  class UISkinView {
   public:
    Ref<RawImage> image;
    int iconSize = 480;
    Ref<UICustomButton> leftButton;
    Ref<UICustomButton> rightButton;
    Ref<UICustomButton> selectButton;
    Ref<UICustomButton> unlockButton;
    UIDynamicLabel price;
    // The preview's render target, made by Init.
    std::shared_ptr<RenderTexture> texture;

    // Makes the texture and wires the arrows (-1 left, +1 right) and the two buttons.
    void Init(std::function<void(int)> onSwitch, std::function<void()> onSelect, std::function<void()> onUnlock);
    // A locked skin: the unlock button and its price.
    void ShowLocked(int cost);
    // An open skin: the select button, disabled and "Selected" when it is the one in use.
    void ShowOpen(bool selected);
    // Points the picture at what the renderer last drew into the texture.
    void ShowTexture();
    bool locked() const;
  };

  Event<> onBackClicked;
  Event<int> onLinkClicked;
  Event<> onLogOutClicked;
  Event<int> onSwitchSkin;
  Event<> onSelectSkin;
  Event<> onUnlockSkin;

  UIDynamicLabel header;
  Ref<UICustomButton> backButton;
  UILinkingView linkingView;
  UISkinView skinView;

  void ShowLogIn();
  void ShowLogOut(int kind);
  void UpdateLocalization() override;
  bool handleEscapeButton() const override { return !animating(); }
  void OnBackClicked() override { onBackClicked.Invoke(); }

 protected:
  void Start() override;
};

}  // namespace dd
