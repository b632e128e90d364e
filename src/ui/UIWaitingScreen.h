#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ui/UICanvasController.h"
#include "ui/UIDynamicLabel.h"

namespace dd {

class Image;
class Text;
class UICustomButton;

// Covers the table while a match is set up: searching for an opponent (with a cancel
// button), the countdown before an online match, or plainly while the dice roll.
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

  UIDynamicLabel label;
  Ref<UICustomButton> button;
  UITimerView timerView;
  UIAnimationView animationView;

  // Searching: the cancel button works exactly when there is a callback.
  void Show(const std::string& message, std::function<void()> callback = {});
  // Countdown over the shown screen: `message` is a format whose {0} is the count.
  void Show(const std::string& message, float time, int type, int count = 4);
  // Plain: no text, no countdown, no cancel button.
  void Show() override;

 protected:
  void Start() override;
  void Update() override;

 private:
  std::function<void()> callback_;
};

}  // namespace dd
