#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "ui/UICanvasController.h"
#include "ui/UIDynamicLabel.h"
#include "ui/UIView.h"

namespace dd {

class AudioSource;
class ElementsController;
class Image;
class Text;
class UIAnimation;
class UIBoosterButton;
class UICustomButton;
class UIInputSurface;
class UIMessageView;
class RectTransform;

// The screen of every match: the table's touch surface, the menu button, the booster
// button, the turn message line and the turn timer.
class UIGameScreen : public UICanvasController {
 public:
  // The turn timer: whole seconds left, coloured by stage, ticking in the last
  // seconds, with a ring that empties as the turn runs out. It only displays; the
  // match driver's own timer ends the turn.
  class UITimerView : public UIView {
   public:
    struct ColorStage {
      Color color;
      float limit = 0.0f;
    };

    Ref<Text> label;
    // The ring around the number: filled with the share of the turn's time left.
    Ref<Image> radial;
    Ref<UIAnimation> animation;
    AudioSource* audioSource = nullptr;  // the tick; owned by the screen's builder
    int soundBorder = 3;
    std::vector<ColorStage> colorStages;

    void Show(float value);
    void Hide();
    bool active() const { return active_; }
    // Moves the display on by `dt` seconds of game time.
    void Advance(float dt);
    // The first stage whose limit is at most `t`; white when none is.
    Color ColorFor(float t) const;
    int tick() const { return tick_; }
    float timer() const { return timer_; }
    // Tick sounds played since the screen was built.
    int tickSounds() const { return tickSounds_; }

   private:
    void Display();
    float timer_ = 0.0f;
    float start_ = 0.0f;
    int tick_ = 0;
    bool active_ = false;
    int tickSounds_ = 0;
  };

  // The match's score: the round wins of the player's side and of the opponent's, each
  // beside a disc in its side's colour, and the wins that take the match.
  class UIScoreView : public UIView {
   public:
    Ref<Text> label;  // "1 : 0", the player's side first
    Ref<Text> goal;   // "first to 3"
    Ref<Image> ownDisc;
    Ref<Image> opponentDisc;
    // Where the chip stands: beside the menu button's row, or, while the opponent's
    // panel takes that corner, under the turn message on the same side.
    Ref<RectTransform> chip;
    Vector2 alonePlace;
    Vector2 besideOpponentPlace;

    void Show(int own, int opponent, const std::string& goalText);
    void Place(bool besideOpponent);
    // The discs take the colours the two sides' checkers wear.
    void SetSideColors(Color own, Color opponent);
    void Hide() { SetVisible(false); }
    int own() const { return own_; }
    int opponent() const { return opponent_; }

   private:
    int own_ = 0;
    int opponent_ = 0;
  };

  // A short banner across the table when a round is decided, gone after a while of
  // game time (a paused game keeps it up).
  class UIRoundView {
   public:
    UIDynamicLabel banner;  // a pill that fits its text

    void Show(const std::string& text, float seconds);
    void Hide();
    void Advance(float dt);
    bool visible() const { return banner.visible(); }
    float timer() const { return timer_; }

   private:
    float timer_ = 0.0f;
  };

  Event<> onMenuClicked;
  Ref<ElementsController> elementsController;
  // Where table touches arrive; the scene connects it to the elements controller.
  Ref<UIInputSurface> inputSurface;
  Ref<UICustomButton> menuButton;
  Ref<UIBoosterButton> boosterButton;
  Ref<UIMessageView> messageView;
  UITimerView timerView;
  UIScoreView scoreView;
  UIRoundView roundView;
  Ref<GameObject> opponentSpace;
  std::function<void()> onBoosterClicked;

  UIGameScreen();
  ~UIGameScreen() override;

  // The engine's game screen: the remembered one, else the first in the scene (then
  // remembered). Each engine has its own.
  static UIGameScreen* Find(Engine& engine);

  // Keeps the tick sound's source for the screen's life and plays the tick through it.
  void SetTickSource(std::unique_ptr<AudioSource> source);

  void SetShowMenuButton(bool value);
  bool showMenuButton() const;
  // Clears the message, the round banner, the booster button and the timer, keeps room
  // for the opponent panel exactly when `opponent`, and shows the screen. The score
  // stays as the match driver's observer last set it.
  void Show(bool opponent);
  using UICanvasController::Show;

  bool handleEscapeButton() const override { return !animating(); }
  void OnBackClicked() override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  std::unique_ptr<AudioSource> tickSource_;
};

}  // namespace dd
