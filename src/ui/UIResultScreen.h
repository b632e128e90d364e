#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/canvas/Sprite.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "shell/Range.h"
#include "ui/UICanvasController.h"
#include "ui/UIDynamicLabel.h"
#include "ui/UIDynamicMessageView.h"
#include "ui/UIView.h"

namespace dd {

class Image;
class SoundManager;
class Text;
class UIAnimation;
class UICustomButton;
class UIParticleSystem;
class UIParticlesAnimation;

// The one screen shown after a match, with three panels of which one is shown: a plain
// text with "next" (custom games, tutorial steps), the challenge grade with its stars,
// and the online result with trophy, prize, rank and experience bar. It only displays
// and reports presses; the modes decide what to pay and what comes next. Prizes fly as
// icons and are paid on arrival; closing the screen lands every icon still in the air.
class UIResultScreen : public UICanvasController {
 public:
  using Callback = std::function<void()>;
  using IntCallback = std::function<void(int)>;
  using BoolCallback = std::function<void(bool)>;

  class UITutorialView : public UIView {
   public:
    UIDynamicLabel header;
    Ref<Text> score;  // the match's score under the header; hidden when empty
    Ref<UICustomButton> button;

   private:
    friend class UIResultScreen;
    Callback callback;
  };

  // A row of icons filled in proportion to a value.
  struct ProgressIcons {
    std::vector<Ref<Image>> icons;
    SpritePtr blank;
    SpritePtr filled;
    Color blankColor;
    Color filledColor;
    // n = round(icons x value), halves to even; icon i is filled when i < n. Returns n.
    int SetValue(float value) const;
  };

  class UIChallengesView : public UIView {
   public:
    UIDynamicLabel header;
    Ref<Text> tips;
    Ref<UICustomButton> replayButton;
    Ref<UICustomButton> doneButton;
    ProgressIcons progressView;
    Ref<UIParticlesAnimation> animation;

   private:
    friend class UIResultScreen;
    BoolCallback callback;  // false = replay, true = next
    Ref<SoundManager> soundManager;
  };

  class UIMultiplayerView : public UIView {
   public:
    using UITrophyView = UIView;

    // The rank number and the experience bar that fills from the old to the new
    // experience, counting the ranks it passes.
    class UIRankView {
     public:
      struct UIRankLabel {
        Ref<Text> view;
        Ref<UIAnimation> animation;
      };
      struct UIExperienceBar {
        Ref<Image> view;
        float time = 1.5f;
        // Optional highlight drawn over the filled part only: it follows the fill.
        Ref<Image> shine;
        void SetFill(float amount) const;
      };

      UIRankLabel label;
      UIExperienceBar bar;

      // `progress`: the bar's position at the start (min) and the end (max); whole
      // parts are ranks. No change means no animation.
      void Start(int rank, Range::Float progress, IntCallback callback);
      // One frame of `dt` scaled seconds. Every whole rank passed is counted, however
      // long the frame; a bar time of 0 ends on the first step.
      void Step(float dt);
      bool animating() const { return timer > 0.0f || finishPending; }
      int rankShown() const { return rank + static_cast<int>(offset); }

     private:
      void ShowRank(int value, bool animated) const;

      int rank = 0;
      float timer = 0.0f;
      Range::Float progress;
      float offset = 0.0f;
      IntCallback callback;
      bool finishPending = false;
      int generation = 0;  // bumped by Start, so a callback that restarts stops the old count
    };

    UIDynamicLabel header;
    UIRankView rankView;
    UITrophyView winView;
    UITrophyView loseView;
    Ref<Text> rewardLabel;
    // The box behind the reward text, shown only when there is a prize to name.
    Ref<GameObject> rewardBackground;
    Ref<UIParticleSystem> effect;
    Ref<UICustomButton> doneButton;
    Ref<UIParticlesAnimation> animation;
    bool active = false;

   private:
    friend class UIResultScreen;
    Callback callback;
    std::string headerTag;  // the header's tag when it came from the victory flag
  };

  UIChallengesView challenges;
  UIMultiplayerView multiplayer;
  UITutorialView tutorial;
  UIDynamicMessageView messageView;

  // Plain panel: `text` and a "Next" button calling `callback`, without a score.
  void Show(const std::string& text, Callback callback);
  // The plain panel's score line (a match played to round wins); empty hides it.
  void ShowScore(const std::string& text);
  // Challenge panel: stars for `progress`, and for `points` > 0 the newly earned stars
  // fly off the last `points` filled icons, one icon per entry of `rewards` from each,
  // reporting each arrival's reward type to `onRewardAdded`. Replay reports false, next true.
  void Show(const std::string& text, float progress, const std::string& tip, int points,
            const std::vector<int>& rewards, IntCallback onRewardAdded, BoolCallback callback);
  // Online panel with a given header and the win trophy.
  void Show(const std::string& text, const std::string& reward, const std::vector<int>& rewards,
            IntCallback onRewardTaken, int rank, Range::Float progress, IntCallback onRankUpdated, Callback callback);
  // A literal header would otherwise pick the victory overload below (pointer to bool).
  void Show(const char* text, const std::string& reward, const std::vector<int>& rewards, IntCallback onRewardTaken,
            int rank, Range::Float progress, IntCallback onRankUpdated, Callback callback) {
    Show(std::string(text), reward, rewards, std::move(onRewardTaken), rank, progress, std::move(onRankUpdated),
         std::move(callback));
  }
  void Show(bool victory, int rank, Range::Float progress, IntCallback onRankUpdated, Callback callback);
  void Show(bool victory, const std::string& reward, int rank, Range::Float progress, IntCallback onRankUpdated,
            Callback callback);
  void Show(bool victory, const std::string& reward, const std::vector<int>& rewards, IntCallback onRewardTaken,
            int rank, Range::Float progress, IntCallback onRankUpdated, Callback callback, bool withEffect = false);

  using UICanvasController::Show;
  // Lands every reward icon still in flight first, so that nothing is lost.
  void Close() override;
  void UpdateLocalization() override;
  // Pays every pending reward flight now (before the data is saved).
  void CompleteRewards();

 protected:
  void Start() override;
  void Update() override;

 private:
  void HideAll();
  void SetReward(const std::string& reward);
  void ShowOnline(const std::string& reward, int rank, Range::Float progress, IntCallback onRankUpdated,
                  Callback callback);
  void SetVictory(bool victory);
  void FinishOnline(const std::string& header);
  void WireButtons();
  std::string Tr(const std::string& tag) const;

  bool wired_ = false;
};

}  // namespace dd
