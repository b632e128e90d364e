#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "ui/UICanvasController.h"
#include "ui/UIDynamicLabel.h"
#include "ui/UIView.h"

namespace dd {

class Image;
class Text;
class UICustomButton;

// Covers the table while a match is set up: searching for an opponent (with a cancel
// button, the seconds waited and the bet at stake), the countdown before an online
// match, or plainly while the dice roll. A friend's host also sees the invitation code
// with a button that hands it to whoever copies it.
class UIWaitingScreen : public UICanvasController {
 public:
  // Counts `count` steps down over a time, showing each value through a format.
  class UITimerView {
   public:
    Ref<Text> label;

    void Start(const std::string& format, float time, int count);
    void Clear();
    void Advance(float dt);
    int count() const { return count_; }
    bool running() const { return timer_ > 0.0f; }

   private:
    void Display();
    std::string format_;
    float timer_ = 0.0f;
    float delta_ = 0.0f;
    int count_ = 0;
  };

  // Pictures filled one after another, round and round.
  class UIAnimationView {
   public:
    std::vector<Ref<Image>> images;
    float speed = 1.0f;  // fills per second

    void Play();
    // Ends on picture `type`, shown complete and in front (clamped into the list).
    void Stop(int type, Engine& engine);
    void Advance(float dt);
    bool isPlaying() const { return isPlaying_; }
    int imageIndex() const { return imageIndex_; }

   private:
    Image* At(int i) const;
    int imageIndex_ = 0;
    bool isPlaying_ = false;
    float progress_ = 0.0f;
  };

  // The invitation a friend's host waits with, and the button to copy it.
  class UIInvitationView : public UIView {
   public:
    Ref<Text> caption;
    Ref<Text> code;
    Ref<UICustomButton> copyButton;
  };

  // The invitation code, when the copy button is pressed.
  Event<std::string> onCopyClicked;

  UIDynamicLabel label;
  Ref<UICustomButton> button;
  UITimerView timerView;
  UIAnimationView animationView;
  Ref<Text> waitedLabel;
  Ref<Text> betLabel;
  UIInvitationView invitationView;

  // Searching: the cancel button (and the back key) works exactly when there is a
  // callback. The seconds waited count from here, in real time.
  void Show(const std::string& message, std::function<void()> callback = {});
  // While searching: the stake as a money text; empty shows none.
  void SetBet(const std::string& bet);
  // While searching: the code a friend joins with, and the copy button.
  void ShowInvitation(const std::string& code);
  // The copy button says the code was copied, until the next search.
  void ShowCopied();
  float secondsWaited() const { return waited_; }
  // Countdown over the shown screen: `message` is a format whose {0} is the count.
  void Show(const std::string& message, float time, int type, int count = 4);
  // Plain: no text, no countdown, no cancel button.
  void Show() override;

  void UpdateLocalization() override;
  bool handleEscapeButton() const override { return callback_ && !animating(); }
  void OnBackClicked() override { Cancel(); }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Cancel();
  void ShowWaited();
  // Nothing of a search: no seconds, no bet, no invitation.
  void HideSearch();

  std::function<void()> callback_;
  std::string bet_;
  std::string invitation_;
  bool copied_ = false;
  bool searching_ = false;
  float waited_ = 0.0f;
  int shownSeconds_ = -1;
};

}  // namespace dd
