/*
 * Runs the prize wheel and the rewarded-video offers between the stored data, the settings, the
 * screens and the advertising. Init sets the hub that the stored data is reached through, and
 * Start subscribes to the screens' buttons. A spin goes from OnSpinClicked, for an extra one by
 * way of a dialog and a video, to Draw, which stores the result and fills pending_; OnWheelStopped
 * then sends the pieces flying and each landing pays one entry. PayPending empties whatever is
 * left in that list. While spinning_ or videoPending_ is set, new clicks on a spin, the wheel or a
 * video are ignored.
 */
#include "scene/DailyRewardController.h"

#include <algorithm>

#include "audio_text/Localizator.h"
#include "audio_text/SoundManager.h"
#include "platform/engine/Engine.h"
#include "progression/DataFormat.h"
#include "progression/TimeTool.h"
#include "services/AdsController.h"
#include "shell/GameController.h"
#include "shell/GameResources.h"
#include "ui/UIDailyRewardScreen.h"
#include "ui/UIDailySpinScreen.h"
#include "ui/UIExtraSpinDialog.h"
#include "ui/UIProcessingScreen.h"
#include "ui/UIRewardButton.h"

namespace dd {

namespace {

// `action` with the controller, for as long as it lives: screens, the wheel and the
// advertising may call back after it is gone.
template <class Action>
auto Safely(DailyRewardController& controller, Action action) {
  // The controller is looked up at each call, not when the wrapper is made, so a late call does
  // nothing. The arguments are passed on as lvalues, so an action can take them by value or by
  // const reference.
  return [self = Ref<DailyRewardController>(&controller), action](auto&&... args) {
    if (DailyRewardController* c = self.get()) action(*c, args...);
  };
}

// Subscribes `action` to `event` for as long as the controller lives.
template <class... Args, class Action>
void On(Event<Args...>& event, DailyRewardController& controller, Action action) {
  event.Subscribe(Safely(controller, action));
}

}  // namespace

// Without a hub or its settings this gives an empty static set, so callers can read it with no
// null check and the reference stays valid.
const GameSettings::DailyRewards& DailyRewardController::settings() const {
  static const GameSettings::DailyRewards kNone;
  return hub_ && hub_->gameSettings ? hub_->gameSettings->dailyRewards : kNone;
}

// Unlike settings() this has no fallback: hub_ must be set, which is why Show, OpenWheel and
// GetRewardedVideo test it first.
GameData::DailyRewards& DailyRewardController::data() const { return hub_->data().dailyRewards; }

void DailyRewardController::Init(GameController& hub) {
  hub_ = &hub;
  spinning_ = videoPending_ = false;
  RepairStored();
  FillWheel();
  On(hub.onLocalizationUpdated, *this, [](DailyRewardController& c) { c.UpdateTexts(); });
  if (GameResources* resources = hub.resources())
    On(resources->onBeforeSave, *this, [](DailyRewardController& c) { c.PayPending(); });
}

void DailyRewardController::Start() {
  if (UIDailyRewardScreen* screen = dailyRewardScreen.get()) {
    On(screen->onBackClicked, *this, [](DailyRewardController& c) {
      if (UIDailyRewardScreen* s = c.dailyRewardScreen.get(); s && s->show()) s->Close();
      // The callback is copied before the call, because it may lead to Show, which replaces
      // callback_ while the old function is still running.
      if (auto cb = c.callback_) cb();
    });
    On(screen->onDailySpinClicked, *this, [](DailyRewardController& c) { c.OpenWheel(); });
    On(screen->onRewardedVideoClicked, *this, [](DailyRewardController& c) { c.OnRewardedVideoClicked(); });
  }
  if (UIDailySpinScreen* wheel = dailySpinScreen.get()) {
    On(wheel->onBackClicked, *this, [](DailyRewardController& c) {
      // The back button does nothing while the wheel turns, so a spin is not closed halfway.
      if (UIDailySpinScreen* w = c.dailySpinScreen.get(); w && w->show() && !c.spinning_) w->Close();
    });
    On(wheel->onSpinClicked, *this, [](DailyRewardController& c) { c.OnSpinClicked(); });
    // However the wheel goes away, nothing drawn stays owed.
    On(wheel->onClosed, *this, [](DailyRewardController& c, UICanvasController&) { c.PayPending(); });
  }
}

void DailyRewardController::Show(std::function<void()> callback) {
  callback_ = std::move(callback);
  if (!hub_) return;
  // Repeated at each opening, since the clock may have been set back after Init.
  RepairDates();
  if (UIDailyRewardScreen* screen = dailyRewardScreen.get()) {
    if (UIRewardButton* b = screen->rewardedVideoButton.get()) UpdateRewardedVideoButton(*b);
    screen->Show();
  }
}

// ---- time ---------------------------------------------------------------------------

TimeSpan DailyRewardController::Elapsed(const std::string& date) const {
  return TimeTool::GetTimeSpan(engine().application().clock(), date);
}

// An empty date means never spun, so no period runs. The end is exclusive: with a delay of 24 the
// period still runs after 23 hours and is over at exactly 24.
bool DailyRewardController::SpinPeriodRuns() const {
  const std::string& date = data().dailySpin.date;
  return !date.empty() && Elapsed(date).totalHours() < settings().dailySpinDelay;
}

std::string DailyRewardController::Text(const std::string& tag) const {
  return Localizator::GetTextByTag(engine(), tag);
}

std::string DailyRewardController::TimeLeft(const std::string& formatTag, TimeSpan elapsed, int hours) const {
  return TimeTool::GetTime([this](const std::string& tag) { return Text(tag); }, Text(formatTag), elapsed, hours);
}

// Empty dates are valid and mean never, so they pass without a warning.
void DailyRewardController::RepairStored() {
  auto& spin = data().dailySpin;
  auto repair = [this](const std::string& what) { engine().log().Warning("Stored daily rewards: " + what); };
  if (!spin.date.empty() && !TimeTool::UtcTicks(spin.date)) {
    repair("the spin date \"" + spin.date + "\" is no date; read as never spun");
    spin.date.clear();
  }
  const int items = int(settings().items.size());
  // With 8 items, 0 to 7 are accepted. The max(1, items) lets the default 0 pass even when the
  // settings have no items, so it is not reported as a fault.
  if (spin.lastItem < 0 || spin.lastItem >= std::max(1, items)) {
    repair("the last item " + std::to_string(spin.lastItem) + " is not on the wheel; read as 0");
    spin.lastItem = 0;
  }
  if (spin.extraSlips < 0) {
    repair("the extra spins taken are " + std::to_string(spin.extraSlips) + "; read as 0");
    spin.extraSlips = 0;
  }
  auto& dates = data().rewardedVideo.dates;
  for (size_t i = 0; i < dates.size(); ++i)
    if (!dates[i].empty() && !TimeTool::UtcTicks(dates[i])) {
      repair("the date of video " + std::to_string(i) + " \"" + dates[i] + "\" is no date; read as never watched");
      dates[i].clear();
    }
  // Runs last, when dates that could not be read have already been cleared.
  RepairDates();
}

// A date ahead of the clock would otherwise keep the wheel or an offer closed for longer than its
// delay.
void DailyRewardController::RepairDates() {
  const Clock& clock = engine().application().clock();
  if (TimeTool::ClampToNow(clock, data().dailySpin.date))
    engine().log().Warning("Stored daily spin date lies in the future (the clock was set back): counted from now");
  for (std::string& date : data().rewardedVideo.dates)
    if (TimeTool::ClampToNow(clock, date))
      engine().log().Warning(
          "Stored rewarded video date lies in the future (the clock was set back): counted from now");
}

// ---- texts ----------------------------------------------------------------------------

void DailyRewardController::FillWheel() {
  UIDailySpinScreen* wheel = dailySpinScreen.get();
  if (!wheel) return;
  const auto& items = settings().items;
  // Settings and wheel may differ in size, so only the smaller number is filled: 8 items on a
  // wheel of 6 segments fill 6.
  const size_t count = std::min(items.size(), size_t(wheel->wheelView.count()));
  for (size_t k = 0; k < count; ++k) {
    const Reward& reward = items[k].reward;
    std::string label =
        reward.type == Reward::Type::Money ? DataFormat::MoneyToText(reward.count) : std::to_string(reward.count);
    wheel->wheelView.SetItem(int(k), items[k].icon, label);
  }
}

void DailyRewardController::UpdateTexts() {
  if (UIDailyRewardScreen* screen = dailyRewardScreen.get()) {
    screen->UpdateLocalization();
    if (UIRewardButton* b = screen->rewardedVideoButton.get()) UpdateRewardedVideoButton(*b);
  }
  if (UIDailySpinScreen* wheel = dailySpinScreen.get()) {
    wheel->UpdateLocalization();
    // Only a wheel that is open and at rest gets its message again; during a turn, OnWheelStopped
    // sets the message when it ends.
    if (wheel->show() && !spinning_)
      if (std::optional<std::string> message = SpinMessage()) wheel->ShowMessage(*message);
  }
  if (UIExtraSpinDialog* dialog = extraSpinDialog.get()) dialog->UpdateLocalization();
}

// The wheel's message when no spin is possible now: the period runs and its extra
// spins are used up.
std::optional<std::string> DailyRewardController::SpinMessage() {
  // With a limit of 2 and 1 extra spin taken there is no message yet; at 2 there is. With a limit
  // of 0 the regular spin alone brings it up.
  const auto& spin = data().dailySpin;
  if (!SpinPeriodRuns() || spin.extraSlips < settings().maxExtraSpins) return std::nullopt;
  return TimeLeft("NextSpinIn", Elapsed(spin.date), settings().dailySpinDelay);
}

// ---- rewarded videos ------------------------------------------------------------------

const GameSettings::DailyRewards::RewardedVideo* DailyRewardController::GetRewardedVideo() const {
  if (!hub_) return nullptr;
  for (const auto& video : settings().videos) {
    std::optional<std::string> date = data().rewardedVideo.GetDate(video.id);
    if (!date || date->empty() || Elapsed(*date).totalHours() >= settings().rewardedVideoDelay) return &video;
  }
  return nullptr;
}

void DailyRewardController::UpdateRewardedVideoButton(UIRewardButton& button) {
  if (const auto* video = GetRewardedVideo()) {
    button.SetDisable(false);
    button.SetReward(std::to_string(video->reward.count));
    return;
  }
  button.SetDisable(true);
  if (settings().videos.empty()) {
    // Nothing is ever offered: no prize and no time to wait for.
    button.reward.SetVisible(false);
    button.time.SetVisible(false);
    return;
  }
  // The soonest offer back: the one watched longest ago.
  TimeSpan longest;
  // Here each video was watched within the delay, or GetRewardedVideo would have found one. With
  // videos watched 1 and 3 hours ago and a delay of 4, the time left is worked out from the 3
  // hours.
  for (const auto& video : settings().videos)
    longest = std::max(longest, Elapsed(data().rewardedVideo.GetDate(video.id).value_or("")));
  button.SetTime(TimeLeft("TimeFormat", longest, settings().rewardedVideoDelay));
}

// Calls `done` with true only for a video watched to the end. Without advertising it answers false
// at once and inGame() does not change.
void DailyRewardController::ShowVideo(std::function<void(bool finished)> done) {
  AdsController* ads = hub_ ? hub_->adsController : nullptr;
  if (!ads) {
    done(false);
    return;
  }
  // Set before the request, so that an answer arriving within the call itself clears the flag for
  // good.
  videoPending_ = true;
  if (UIProcessingScreen* processing = processingScreen.get()) processing->Show(Text("Processing"));
  Ref<DailyRewardController> self(this);
  ads->ShowRewardVideo([self, done = std::move(done)](ShowResult result) {
    DailyRewardController* c = self.get();
    if (!c) return;
    // Cleared before `done` runs, so whatever that starts or notifies no longer finds a video on
    // the way.
    c->videoPending_ = false;
    if (UIProcessingScreen* processing = c->processingScreen.get(); processing && processing->show())
      processing->Close();
    done(result == ShowResult::Finished);
  });
}

void DailyRewardController::OnRewardedVideoClicked() {
  const auto* video = GetRewardedVideo();
  if (!video || inGame()) return;
  // Copied because the answer may come much later, and `video` only points into the settings.
  const GameSettings::DailyRewards::RewardedVideo offer = *video;
  // Capturing `this` is enough, as ShowVideo drops `done` once the controller is gone.
  ShowVideo([this, offer](bool finished) {
    UIDailyRewardScreen* screen = dailyRewardScreen.get();
    if (finished) {
      // The date is stored before the reward goes out, so listeners already find the offer marked
      // as watched. An unfinished video changes no stored value, and the screen is refreshed and
      // shown either way.
      data().rewardedVideo.SetDate(offer.id, TimeTool::Now(engine().application().clock()));
      PlaySound(int(SoundManager::Sound::PrizeReward));
      onRewardReceived.Invoke(offer.reward);
    }
    if (!screen) return;
    if (UIRewardButton* b = screen->rewardedVideoButton.get()) UpdateRewardedVideoButton(*b);
    screen->Show();
  });
}

// ---- the wheel ------------------------------------------------------------------------

void DailyRewardController::OpenWheel() {
  UIDailySpinScreen* wheel = dailySpinScreen.get();
  if (!wheel || !hub_ || inGame()) return;
  RepairDates();
  auto& spin = data().dailySpin;
  // Extra spins are counted per period, so once it is over the count starts again from 0.
  if (!spin.date.empty() && !SpinPeriodRuns()) spin.extraSlips = 0;
  // The stored item was checked against the settings, not the wheel: item 7 on a wheel of 6
  // segments starts at 5. The inner max keeps the upper bound from falling below 0 on a wheel
  // without segments.
  wheel->Show(SpinMessage(), std::clamp(spin.lastItem, 0, std::max(0, wheel->wheelView.count() - 1)));
}

void DailyRewardController::OnSpinClicked() {
  UIDailySpinScreen* wheel = dailySpinScreen.get();
  if (!wheel || !hub_ || inGame()) return;
  // Outside a period the spin is free. It starts a new period, so the elapsed time handed on is
  // zero.
  if (!SpinPeriodRuns()) {
    Draw(false, TimeSpan());
    return;
  }
  AskForExtraSpin();
}

void DailyRewardController::AskForExtraSpin() {
  UIDailySpinScreen* wheel = dailySpinScreen.get();
  // Re-checked at the press: the count may have run out since the wheel opened.
  if (std::optional<std::string> message = SpinMessage()) {
    wheel->ShowMessage(*message);
    return;
  }
  // Measured once, at the question, and carried through Draw to OnWheelStopped, so the message
  // after the spin is based on the same elapsed time as the dialog.
  const TimeSpan elapsed = Elapsed(data().dailySpin.date);
  UIExtraSpinDialog* dialog = extraSpinDialog.get();
  if (!dialog) return;
  std::string left = TimeLeft("TimeFormat", elapsed, settings().dailySpinDelay);
  auto asked = [elapsed](DailyRewardController& c, bool yes) {
    if (UIExtraSpinDialog* d = c.extraSpinDialog.get(); d && d->show()) d->Close();
    if (!yes) return;
    // The extra spin is counted only in Draw, so a refused question or an unfinished video costs
    // the player nothing.
    c.ShowVideo(Safely(c, [elapsed](DailyRewardController& c, bool finished) {
      // Checked again: a spin must never take the count past the limit.
      if (finished && c.SpinPeriodRuns() && c.data().dailySpin.extraSlips < c.settings().maxExtraSpins)
        c.Draw(true, elapsed);
    }));
  };
  dialog->Show(Text("ExtraSpin"), DataFormat::Fill(Text("ExtraSpinDialog"), {left}), Safely(*this, asked));
}

// Decides and stores the result before the wheel moves; the turning only shows it. With no wheel,
// no items or no segments nothing is stored.
void DailyRewardController::Draw(bool extra, TimeSpan elapsedAtAsk) {
  UIDailySpinScreen* wheel = dailySpinScreen.get();
  if (!wheel) return;
  const auto& items = settings().items;
  // The smaller of the two sizes, so the drawn index is valid both in the settings and on the
  // wheel.
  const int count = std::min(int(items.size()), wheel->wheelView.count());
  if (count <= 0) return;
  // What the last spin still owes is paid before this one is drawn.
  wheel->FlushPieces();
  // pending_ is overwritten below, so an entry left unpaid here would be lost.
  PayPending();
  const int item = Range::Int{0, count - 1}.random(engine().random());
  auto& spin = data().dailySpin;
  spin.lastItem = item;
  // Only a regular spin moves the date. An extra one raises the count and leaves the date alone,
  // so it does not lengthen the wait for the next free spin.
  if (extra) {
    ++spin.extraSlips;
  } else {
    spin.date = TimeTool::Now(engine().application().clock());
    spin.extraSlips = 0;
  }
  const auto& pieces = items[size_t(item)].pieces;
  pending_.assign(pieces.begin(), pieces.end());
  // Sent when the item, the date or count and the owed pieces are all in place, so listeners see a
  // settled spin.
  onSpin.Invoke(Spin{item, extra, int(pieces.size())});
  // Set before Spin is called, so a stop reported within that call is not overwritten by a late
  // true.
  spinning_ = true;
  wheel->Spin(item, Safely(*this, [item, extra, elapsedAtAsk](DailyRewardController& c) {
                c.OnWheelStopped(item, extra, elapsedAtAsk);
              }));
}

void DailyRewardController::OnWheelStopped(int item, bool extra, TimeSpan elapsedAtAsk) {
  spinning_ = false;
  UIDailySpinScreen* wheel = dailySpinScreen.get();
  if (!wheel) return;
  const auto& spin = data().dailySpin;
  const int most = settings().maxExtraSpins;
  // The wait is shown only when no extra spin is left: with a limit of 2, after the second extra
  // spin but not the first. After a regular spin with a limit of 0, the whole delay is still to
  // come.
  if (extra && spin.extraSlips >= most)
    wheel->ShowMessage(TimeLeft("NextSpinIn", elapsedAtAsk, settings().dailySpinDelay));
  else if (!extra && most == 0)
    wheel->ShowMessage(TimeLeft("NextSpinIn", TimeSpan(), settings().dailySpinDelay));
  // Counts what is still owed, which can be less than at the draw: a save during the turn pays the
  // whole list, leaving 0 here and no pieces to fly.
  onSpinStopped.Invoke(Spin{item, extra, int(pending_.size())});
  if (pending_.empty()) return;
  const Reward::Type kind = settings().items[size_t(item)].reward.type;
  PlaySound(int(SoundManager::Sound::PrizeReward));
  // One flying piece per owed entry, all with the kind of the item's main reward; the amounts come
  // from pending_.
  wheel->PlayPieces(std::vector<int>(pending_.size(), int(kind)),
                    Safely(*this, [](DailyRewardController& c, int) { c.PayPiece(); }));
}

void DailyRewardController::PayPiece() {
  // A piece can land after PayPending has emptied the list; it then pays nothing, so no prize is
  // given twice.
  if (pending_.empty()) return;
  Reward piece = pending_.front();
  // Removed before listeners are told: if one of them causes a save, PayPending runs inside this
  // call and must not find the same piece.
  pending_.pop_front();
  PlaySound(int(SoundManager::Sound::Points));
  onRewardReceived.Invoke(piece);
}

void DailyRewardController::PayPending() {
  // The list is tested afresh on each turn and each entry is removed before it is announced, so a
  // listener that leads back here does not pay it again.
  while (!pending_.empty()) {
    Reward piece = pending_.front();
    pending_.pop_front();
    onRewardReceived.Invoke(piece);
  }
}

// `sound` is a SoundManager::Sound value carried as an int. Without a hub or a sound manager the
// call is silent.
void DailyRewardController::PlaySound(int sound) const {
  if (SoundManager* sounds = hub_ ? hub_->soundManager() : nullptr)
    sounds->PlaySound(static_cast<SoundManager::Sound>(sound));
}

}  // namespace dd
