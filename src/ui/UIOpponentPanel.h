#pragma once
#include <memory>
#include <vector>

#include "platform/canvas/Sprite.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "ui/UIView.h"

namespace dd {

class Canvas;
class Image;
class Text;
class Texture;

// The opponent beside the table in an online match: avatar, rank badge and a ring
// that empties while the opponent's turn runs. It only displays; the match driver
// decides when the ring shows, the multiplayer flow what the badge and avatar say.
class UIOpponentPanel : public Component {
 public:
  // The opponent's turn time: a radially filled picture that empties, then hides.
  class UITimerView : public UIView {
   public:
    Ref<Image> view;

    // Starts full, running for `time` seconds.
    void Show(float time);
    void Hide();
    // Moves the ring on by `dt` seconds; it hides itself when the time is used up.
    void Advance(float dt);
    float timer() const { return timer_; }
    float time() const { return time_; }

   private:
    float timer_ = 0.0f;
    float time_ = 0.0f;
  };

  // The rank badge: a number on a coloured disc, styled per side.
  class UIRankView : public UIView {
   public:
    struct Style {
      Color text;
      Color image;
    };

    Ref<Text> text;
    Ref<Image> image;
    int limit = 99;  // the largest rank the badge shows
    std::vector<Style> styles;

    // The rank as shown: a value from a peer may be anything, the badge holds 0..limit.
    void SetValue(int value);
    // Out of range styles are ignored: the badge keeps its colours.
    void SetStyle(int index);
    int value() const { return value_; }

   private:
    int value_ = 0;
  };

  Ref<Canvas> canvas;
  Ref<Image> avatarView;
  SpritePtr defaultAvatar;
  UITimerView timerView;
  UIRankView rankView;

  // The turn ring and the badge hidden, the panel shown.
  void Show();
  // Back to the default avatar, the panel hidden.
  void Hide();
  bool show() const;
  void SetRank(int value, int style);
  // None shows the default avatar. The picture is cut round to sit in the turn ring.
  // The panel keeps only the texture given and its round copy, so one replaced is
  // freed as soon as nobody else holds it.
  void SetAvatar(std::shared_ptr<const Texture> texture = nullptr);
  const std::shared_ptr<const Texture>& avatar() const { return avatar_; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::shared_ptr<const Texture> avatar_;
};

}  // namespace dd
