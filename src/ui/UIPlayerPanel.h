#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas/Sprite.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/math/Color.h"
#include "ui/UIDynamicLabel.h"

namespace dd {

class Canvas;
class Image;
class Text;
class UIAnimation;
class UICustomButton;

// The top panel over the menus and most screens: the avatar (which opens the
// profile), stars, money, boosters and the rank. Each screen shows the parts it wants;
// the counters stand side by side and the backdrop spans the visible ones.
class UIPlayerPanel : public Component {
 public:
  // One counter: a self-sizing pill with an icon, and an optional swell on change.
  class UIInfoPanel : public UIDynamicLabel {
   public:
    Ref<UIAnimation> animation;
    // 0 while hidden, else the pill's width.
    float width() const;
  };
  // The rank badge over the avatar.
  class UIRankView : public UIView {
   public:
    struct Style {
      Color text;
      Color image;
    };
    Ref<Text> text;
    Ref<Image> image;
    int32_t limit = 99;
    std::vector<Style> styles;

    // Colours of `styles[index]`; an index outside the list changes nothing.
    void SetStyle(int index);
  };

  Event<> onProfileClicked;

  Ref<Canvas> canvas;
  Ref<Image> avatarView;
  SpritePtr defaultAvatar;
  // Drawn over the default picture only (a figure on it), and the default's tint.
  Ref<GameObject> defaultFigure;
  Color defaultColor = Color::white();
  Ref<UICustomButton> profileButton;
  UIInfoPanel starsPanel;
  UIInfoPanel moneyPanel;
  UIInfoPanel boosterPanel;
  UIRankView rankView;
  UIDynamicBackground background;
  int32_t starsLimit = 999;
  int32_t moneyLimit = 999999;
  int32_t boostersLimit = 99;
  // Where the first counter's left edge stands in its row, and the gap between two.
  float rowStart = 0.0f;
  float spacing = 12.0f;

  // All four values without animation, every part visible, the panel shown.
  void Show(int32_t stars, int32_t money, int32_t boosters, int32_t rank);
  // Which parts are visible; the panel shown.
  void Show(bool stars, bool money, bool booster, bool rank);
  void SetStars(int32_t value, bool animated = false);
  void SetMoney(int32_t value, bool animated = false);
  void SetBoosters(int32_t value, bool animated = false);
  void SetRank(int32_t value);
  // None: the default picture. A picture is shown cut round, as the frame it sits in.
  void SetAvatar(SpritePtr picture);
  const SpritePtr& avatar() const { return avatar_; }
  void ShowProfileButton();
  void HideProfileButton();
  void Hide();
  bool show() const;
  void SetShow(bool value);

  // Up to 99999 in full, then the thousands with K (the largest shown is the limit's).
  static std::string MoneyToString(int32_t value, int32_t limit);

 protected:
  void Awake() override;
  void Start() override;

 private:
  void SetCounter(UIInfoPanel& panel, std::string text, bool animated);
  // Lines the visible counters up and fits the backdrop to them.
  void Resize();

  SpritePtr avatar_;
};

}  // namespace dd
