/*
 * Drives the waiting screen through three modes, one for each Show: a search, a countdown and a
 * plain cover. Each calls HideSearch to drop the previous search, then sets up the button, timer
 * and label for its own mode. Update moves the countdown, the pictures and the waited seconds
 * while the screen is shown. The searching_ flag decides whether a bet or an invitation is
 * accepted, and callback_ whether there is anything to cancel.
 */
#include "ui/UIWaitingScreen.h"

#include <algorithm>

#include "audio_text/Localizator.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Strings.h"
#include "ui/UICustomButton.h"

namespace dd {

// ---- countdown -----------------------------------------------------------------------

void UIWaitingScreen::UITimerView::Display() {
  Text* t = label.get();
  if (!t) return;
  std::string s = format_;
  std::string value = std::to_string(count_);
  // The search resumes behind the inserted number, so inserted text is never scanned again.
  for (size_t at = s.find("{0}"); at != std::string::npos; at = s.find("{0}", at + value.size()))
    s.replace(at, 3, value);
  t->SetText(s);
}

void UIWaitingScreen::UITimerView::Start(const std::string& format, float time, int count) {
  format_ = format;
  // A countdown without steps or without time is over at once: it shows 0.
  if (count <= 0 || time <= 0.0f) {
    count_ = 0;
    timer_ = delta_ = 0.0f;
  } else {
    count_ = count;
    // Four steps over 2 seconds give 0.5 each: the label shows 4 at once, then 3, 2, 1 and 0.
    timer_ = delta_ = time / float(count);
  }
  Display();
}

void UIWaitingScreen::UITimerView::Clear() {
  timer_ = delta_ = 0.0f;
  count_ = 0;
  format_.clear();
  if (Text* t = label.get()) t->SetText("");
}

// Takes at most one step per call and starts the next with a full delta_, so time left over from a
// long frame is not carried on. At 0 the timer is not refilled, which ends running().
void UIWaitingScreen::UITimerView::Advance(float dt) {
  if (timer_ <= 0.0f) return;
  timer_ -= dt;
  if (timer_ > 0.0f) return;
  --count_;
  if (count_ > 0) timer_ = delta_;
  Display();
}

// ---- filling pictures -------------------------------------------------------------

Image* UIWaitingScreen::UIAnimationView::At(int i) const {
  // The index is -1 after Play on an empty list, so the lower bound matters too.
  if (i < 0 || size_t(i) >= images.size()) return nullptr;
  return images[size_t(i)].get();
}

// Fills the pictures and stacks them in list order, then empties the last one, which lies in
// front. The first round therefore fills the last picture over the complete ones behind it.
void UIWaitingScreen::UIAnimationView::Play() {
  for (size_t i = 0; i < images.size(); ++i)
    if (Image* img = images[i].get()) {
      img->transform().SetSiblingIndex(int(i));
      img->fillAmount = 1.0f;
    }
  imageIndex_ = int(images.size()) - 1;
  if (Image* last = At(imageIndex_)) last->fillAmount = 0.0f;
  progress_ = 0.0f;
  isPlaying_ = !images.empty();
}

void UIWaitingScreen::UIAnimationView::Stop(int type, Engine& engine) {
  isPlaying_ = false;
  if (images.empty()) return;
  // The empty list has returned above, so the upper limit is at least 0. With three pictures, type
  // 5 becomes 2 and is logged.
  int clamped = std::clamp(type, 0, int(images.size()) - 1);
  if (clamped != type)
    engine.log().Warning("UIWaitingScreen: no picture " + std::to_string(type) + ", showing " +
                         std::to_string(clamped));
  imageIndex_ = clamped;
  if (Image* img = At(imageIndex_)) {
    img->fillAmount = 1.0f;
    img->transform().SetAsLastSibling();
  }
}

void UIWaitingScreen::UIAnimationView::Advance(float dt) {
  if (!isPlaying_ || images.empty()) return;
  progress_ += speed * dt;
  // A long frame may pass several pictures; each is completed on the way.
  while (progress_ > 1.0f) {
    if (Image* img = At(imageIndex_)) img->fillAmount = 1.0f;
    progress_ -= 1.0f;
    imageIndex_ = (imageIndex_ + 1) % int(images.size());
    if (Image* img = At(imageIndex_)) img->transform().SetAsLastSibling();
  }
  // Also resets a picture just brought to the front, which was still full from its last round.
  if (Image* img = At(imageIndex_)) img->fillAmount = progress_;
}

// ---- screen -------------------------------------------------------------------------

void UIWaitingScreen::Start() {
  Ref<UIWaitingScreen> self(this);
  if (UICustomButton* b = button.get())
    b->onClick().Subscribe([self] {
      if (auto* s = self.get()) s->Cancel();
    });
  if (UICustomButton* b = invitationView.copyButton.get())
    b->onClick().Subscribe([self] {
      if (auto* s = self.get(); s && !s->invitation_.empty()) s->onCopyClicked.Invoke(s->invitation_);
    });
  // A search shown before the first frame keeps what it was given.
  if (!searching_) HideSearch();
}

void UIWaitingScreen::Cancel() {
  // A copy: the callback may show another search and replace itself.
  auto cb = callback_;
  if (cb) cb();
}

// Leaves callback_ and waited_ alone, so each mode sets its own callback and secondsWaited() keeps
// the last search's total until the next one starts.
void UIWaitingScreen::HideSearch() {
  searching_ = false;
  bet_.clear();
  invitation_.clear();
  copied_ = false;
  if (Text* t = waitedLabel.get()) t->SetText("");
  if (Text* t = betLabel.get()) t->SetText("");
  invitationView.SetVisible(false);
}

void UIWaitingScreen::Show(const std::string& message, std::function<void()> callback) {
  callback_ = std::move(callback);
  if (UICustomButton* b = button.get()) {
    b->SetShow(true);
    b->SetParams(Localizator::GetTextByTag(engine(), "Cancel"));
    b->SetDisable(!callback_);
  }
  // Must come before searching_ is set, because it clears that flag.
  HideSearch();
  searching_ = true;
  waited_ = 0.0f;
  // No real count is -1, so ShowWaited writes its text even for 0 seconds.
  shownSeconds_ = -1;
  ShowWaited();
  // Cleared before the message is set: the timer may write into the same label and would erase it.
  timerView.Clear();
  animationView.Play();
  label.SetText(message);
  label.SetVisible(true);
  UICanvasController::Show();
}

void UIWaitingScreen::SetBet(const std::string& bet) {
  // Outside a search the bet is stored as empty, so a late call shows nothing.
  bet_ = searching_ ? bet : "";
  UpdateLocalization();
}

void UIWaitingScreen::ShowInvitation(const std::string& code) {
  invitation_ = searching_ ? code : "";
  copied_ = false;
  invitationView.SetVisible(!invitation_.empty());
  UpdateLocalization();
}

void UIWaitingScreen::ShowCopied() {
  copied_ = !invitation_.empty();
  UpdateLocalization();
}

// Writes only when the whole second changes: 2.1 and 2.9 both count as 2, so the text is not
// rebuilt each frame.
void UIWaitingScreen::ShowWaited() {
  const int seconds = int(waited_);
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  if (Text* t = waitedLabel.get())
    t->SetText(Strings::Format(Localizator::GetTextByTag(engine(), "WaitedSeconds"), {std::to_string(seconds)}));
}

void UIWaitingScreen::UpdateLocalization() {
  Engine& e = engine();
  if (searching_) {
    // Forgets the shown second, so the text is written again in the current language.
    shownSeconds_ = -1;
    ShowWaited();
  }
  if (Text* t = betLabel.get())
    t->SetText(bet_.empty() ? "" : Strings::Format(Localizator::GetTextByTag(e, "BetAmount"), {bet_}));
  if (Text* t = invitationView.caption.get()) t->SetText(Localizator::GetTextByTag(e, "InvitationCode"));
  if (Text* t = invitationView.code.get()) t->SetText(invitation_);
  if (UICustomButton* b = invitationView.copyButton.get()) {
    b->SetParams(Localizator::GetTextByTag(e, copied_ ? "Copied" : "Copy"));
    b->SetDisable(invitation_.empty());
  }
  if (UICustomButton* b = button.get(); b && b->show() && searching_)
    b->SetParams(Localizator::GetTextByTag(e, "Cancel"));
}

// Does not open the screen itself, so it must already be shown. The button stays visible but
// disabled, and without a callback the back key is refused as well.
void UIWaitingScreen::Show(const std::string& message, float time, int type, int count) {
  // The opponent is here: nothing more to cancel, wait for or copy.
  if (UICustomButton* b = button.get()) b->SetDisable(true);
  callback_ = nullptr;
  HideSearch();
  animationView.Stop(type, engine());
  timerView.Start(message, time, count);
  // When the countdown writes into the screen's own label, its pill follows the text.
  if (Text* t = timerView.label.get(); t && t == label.label.get()) label.SetText(t->text());
  label.SetVisible(true);
}

// Leaves the pictures as they are, so an animation that was playing goes on.
void UIWaitingScreen::Show() {
  // Nothing to cancel while the dice decide: a blank button that still took taps
  // would run whatever the last search left behind.
  callback_ = nullptr;
  HideSearch();
  if (UICustomButton* b = button.get()) b->SetShow(false);
  timerView.Clear();
  label.SetVisible(false);
  UICanvasController::Show();
}

void UIWaitingScreen::Update() {
  UICanvasController::Update();
  // While hidden, neither the countdown nor the waited time advances.
  if (!show()) return;
  // The countdown and the pictures follow the game's scaled time, unlike the search below.
  float dt = engine().time().deltaTime;
  timerView.Advance(dt);
  animationView.Advance(dt);
  if (searching_) {
    // Real seconds: a search is timed in real time whatever the game's time scale.
    waited_ += engine().time().unscaledDeltaTime;
    ShowWaited();
  }
}

}  // namespace dd
