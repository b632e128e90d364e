#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "progression/Reward.h"
#include "progression/TimeSpan.h"
#include "shell/GameSettings.h"
#include "shell/RewardingMode.h"

namespace dd {

class GameController;
class UIDailyRewardScreen;
class UIDailySpinScreen;
class UIExtraSpinDialog;
class UIProcessingScreen;
class UIRewardButton;

// The daily rewards: the prize wheel with one free spin per period and extra spins
// for a rewarded video, and the rewarded-video offers, each back some hours after it
// was watched. Every prize goes to the hub through onRewardReceived.
//
// A spin is settled when it is drawn: the won item, the spin's date or the extra-spin
// count are stored at once, and the item's pieces become a list owed to the player.
// Each piece that lands on the panel pays one entry; whatever is still owed is paid
// when the wheel closes and before any save, so a stored record never holds a spin
// without its prize, and a game killed before any save has stored neither.
class DailyRewardController : public Component, public RewardingMode {
 public:
  // A spin as it is drawn.
  struct Spin {
    int item = 0;
    bool extra = false;
    int pieces = 0;
  };
  Event<const Spin&> onSpin;
  // The same spin once the wheel stands still, its pieces about to fly.
  Event<const Spin&> onSpinStopped;

  Ref<UIDailyRewardScreen> dailyRewardScreen;
  Ref<UIDailySpinScreen> dailySpinScreen;
  Ref<UIExtraSpinDialog> extraSpinDialog;
  Ref<UIProcessingScreen> processingScreen;

  void Init(GameController& hub) override;
  void Show(std::function<void()> callback) override;
  // A spin turning or a video on the way: nothing else may open meanwhile.
  bool inGame() const override { return spinning_ || videoPending_; }

  void UpdateRewardedVideoButton(UIRewardButton& button);
  // The first offer in the settings' order that is available.
  const GameSettings::DailyRewards::RewardedVideo* GetRewardedVideo() const;
  int pendingPieces() const { return static_cast<int>(pending_.size()); }

 protected:
  void Start() override;

 private:
  const GameSettings::DailyRewards& settings() const;
  GameData::DailyRewards& data() const;
  TimeSpan Elapsed(const std::string& date) const;
  // The period of the last regular spin still runs.
  bool SpinPeriodRuns() const;
  std::string Text(const std::string& tag) const;
  std::string TimeLeft(const std::string& formatTag, TimeSpan elapsed, int hours) const;
  // Stored values the game cannot use (dates that are no dates, an item off the wheel,
  // a negative count) are read as their defaults, one log line each; the rest is kept.
  void RepairStored();
  // Stored dates later than now (the clock was set back) are counted from now.
  void RepairDates();
  void FillWheel();
  void UpdateTexts();
  std::optional<std::string> SpinMessage();

  void OpenWheel();
  void OnSpinClicked();
  void AskForExtraSpin();
  void ShowVideo(std::function<void(bool finished)> done);
  void Draw(bool extra, TimeSpan elapsedAtAsk);
  void OnWheelStopped(int item, bool extra, TimeSpan elapsedAtAsk);
  void PayPiece();
  void PayPending();
  void OnRewardedVideoClicked();
  void PlaySound(int sound) const;

  GameController* hub_ = nullptr;
  std::function<void()> callback_;
  std::deque<Reward> pending_;
  bool spinning_ = false;
  bool videoPending_ = false;
};

}  // namespace dd
