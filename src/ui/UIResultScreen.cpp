/*
 * Fills and opens one result panel per Show call. Each Show first hides all panels through
 * HideAll, then stores the caller's callback, sets the texts and opens the screen through the base
 * class. Button handlers are wired once and look up the stored callback at press time, so the
 * newest Show decides what a press does. The online variants share ShowOnline and FinishOnline,
 * and Update then steps their rank bar frame by frame. Reward icons run in separate animations,
 * which CompleteRewards flushes.
 */
#include "ui/UIResultScreen.h"

#include <cmath>
#include <utility>

#include "audio_text/Localizator.h"
#include "audio_text/SoundManager.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "ui/UIAnimation.h"
#include "ui/UICustomButton.h"
#include "ui/UIParticleSystem.h"
#include "ui/UIParticlesAnimation.h"

namespace dd {

// ---- star icons -------------------------------------------------------------------

int UIResultScreen::ProgressIcons::SetValue(float value) const {
  // nearbyint rounds halves to even under the default rounding mode: 5 x 0.5 fills 2.
  const float wanted = std::nearbyint(static_cast<float>(icons.size()) * value);
  // NaN and infinities count as 0, since casting them to int is undefined; negative results are
  // raised to 0 as well.
  const int n = std::isfinite(wanted) ? static_cast<int>(std::fmax(wanted, 0.0f)) : 0;
  for (size_t i = 0; i < icons.size(); ++i) {
    Image* icon = icons[i].get();
    if (!icon) continue;
    const bool on = static_cast<int>(i) < n;
    icon->sprite = on ? filled : blank;
    icon->color = on ? filledColor : blankColor;
  }
  // Null icons are skipped but still counted, so n stays an index into the row; the challenge
  // panel uses it as the end of the star flights.
  return n;
}

// ---- rank view --------------------------------------------------------------------

void UIResultScreen::UIMultiplayerView::UIRankView::Start(int startRank, Range::Float range, IntCallback cb) {
  ++generation;
  rank = startRank;
  progress = range;
  callback = std::move(cb);
  offset = 0.0f;
  // Only a growing range animates. Otherwise the bar rests at min, animating() is false and the
  // callback is not called.
  const bool moves = progress.max - progress.min > 0.0f;
  timer = moves ? bar.time : 0.0f;
  // With a bar time of 0 the timer cannot mark the run as active, so this flag keeps animating()
  // true until the first Step, which uses t = 1.
  finishPending = moves && !(bar.time > 0.0f);
  ShowRank(rank, false);
  bar.SetFill(progress.min);
}

void UIResultScreen::UIMultiplayerView::UIRankView::Step(float dt) {
  if (!animating()) return;
  finishPending = false;
  timer -= dt;
  const float t = bar.time > 0.0f ? 1.0f - timer / bar.time : 1.0f;
  // offset holds the whole ranks already counted, so f is the fill within the current rank. Rank 7
  // going from 0.4 to 2.3 in one long step gives f = 2.3: the loop shows 8, then 9, and leaves the
  // bar at 0.3.
  float f = progress.Lerp(t) - offset;
  const int started = generation;
  // Every whole rank passed this frame is counted, not only the first.
  while (f >= 1.0f) {
    offset += 1.0f;
    f -= 1.0f;
    ShowRank(rank + static_cast<int>(offset), true);
    // The callback receives the ranks gained since Start, not the rank itself: 1, then 2 in the
    // example above.
    if (callback) callback(static_cast<int>(offset));
    // Start has reset the offset and the bar by now; going on would draw the old run's fill over
    // the new one.
    if (generation != started) return;  // restarted from the callback
  }
  bar.SetFill(f);
}

void UIResultScreen::UIMultiplayerView::UIRankView::UIExperienceBar::SetFill(float amount) const {
  if (Image* fill = view.get()) fill->fillAmount = amount;
  if (Image* highlight = shine.get()) highlight->fillAmount = amount;
}

void UIResultScreen::UIMultiplayerView::UIRankView::ShowRank(int value, bool animated) const {
  if (Text* text = label.view.get()) text->SetText(std::to_string(value));
  // Start sets the first number without the pop, so only ranks gained in Step are celebrated.
  if (!animated) return;
  if (UIAnimation* pop = label.animation.get()) pop->Play();
}

// ---- screen -----------------------------------------------------------------------

std::string UIResultScreen::Tr(const std::string& tag) const { return Localizator::GetTextByTag(engine(), tag); }

void UIResultScreen::Start() { WireButtons(); }

void UIResultScreen::WireButtons() {
  // Both Start and HideAll come here, so the buttons work even if a Show precedes Start. The flag
  // stops a second subscription, which would fire the callback twice per press.
  if (wired_) return;
  wired_ = true;
  Ref<UIResultScreen> self(this);
  if (UICustomButton* b = tutorial.button.get())
    b->onClick().Subscribe([self] {
      if (auto* s = self.get(); s && s->tutorial.callback) s->tutorial.callback();
    });
  if (UICustomButton* b = challenges.replayButton.get())
    b->onClick().Subscribe([self] {
      if (auto* s = self.get(); s && s->challenges.callback) s->challenges.callback(false);
    });
  if (UICustomButton* b = challenges.doneButton.get())
    b->onClick().Subscribe([self] {
      if (auto* s = self.get(); s && s->challenges.callback) s->challenges.callback(true);
    });
  if (UICustomButton* b = multiplayer.doneButton.get())
    b->onClick().Subscribe([self] {
      if (auto* s = self.get(); s && s->multiplayer.callback) s->multiplayer.callback();
    });
  challenges.soundManager = SoundManager::Find(engine());
}

void UIResultScreen::Update() {
  UICanvasController::Update();
  // The rank bar advances only while the screen is shown with its online panel in use; otherwise
  // it keeps its place.
  if (show() && multiplayer.active) multiplayer.rankView.Step(engine().time().deltaTime);
}

void UIResultScreen::HideAll() {
  WireButtons();
  tutorial.SetVisible(false);
  challenges.SetVisible(false);
  multiplayer.SetVisible(false);
  // Without this, a rank animation left from an online result would go on counting, and calling
  // its callback, behind another panel.
  multiplayer.active = false;
  messageView.SetVisible(false);
}

void UIResultScreen::Show(const std::string& text, Callback callback) {
  HideAll();
  tutorial.callback = std::move(callback);
  tutorial.header.SetText(text);
  // Clears the score left by an earlier match, so a caller with a score must call ShowScore after
  // this Show, not before.
  ShowScore("");
  if (UICustomButton* b = tutorial.button.get()) b->SetParams(Tr("Next"));
  tutorial.SetVisible(true);
  UICanvasController::Show();
}

void UIResultScreen::ShowScore(const std::string& text) {
  Text* t = tutorial.score.get();
  if (!t) return;
  t->SetText(text);
  t->gameObject().SetActive(!text.empty());
}

void UIResultScreen::Show(const std::string& text, float progress, const std::string& tip, int points,
                          const std::vector<int>& rewards, IntCallback onRewardAdded, BoolCallback callback) {
  HideAll();
  UIChallengesView& view = challenges;
  view.callback = std::move(callback);
  const int filled = view.progressView.SetValue(progress);
  view.header.SetText(text);
  if (Text* t = view.tips.get()) t->SetText(tip);
  if (UICustomButton* b = view.replayButton.get()) b->SetParams(Tr("Replay"));
  if (UICustomButton* b = view.doneButton.get()) b->SetParams(Tr("Next"));
  if (points > 0)
    if (UIParticlesAnimation* flights = view.animation.get()) {
      Ref<UIResultScreen> self(this);
      // The newly earned stars are the last filled ones. Five icons at progress 0.8 fill 4; with 2
      // points the range is 2 to 4, which means icons 2 and 3.
      flights->Play(filled - points, filled, rewards, [self, onRewardAdded](int type) {
        if (UIResultScreen* s = self.get())
          if (SoundManager* sound = s->challenges.soundManager.get()) sound->PlaySound(SoundManager::Sound::Points);
        // Runs even when the screen is gone or has no sound manager: only the sound depends on
        // them, not the reward.
        if (onRewardAdded) onRewardAdded(type);
      });
    }
  view.SetVisible(true);
  UICanvasController::Show();
}

void UIResultScreen::ShowOnline(const std::string& reward, int rank, Range::Float progress, IntCallback onRankUpdated,
                                Callback callback) {
  multiplayer.callback = std::move(callback);
  SetReward(reward);
  // Restarts the rank bar at its starting position; it does not move until FinishOnline sets the
  // panel active.
  multiplayer.rankView.Start(rank, progress, std::move(onRankUpdated));
}

void UIResultScreen::SetReward(const std::string& reward) {
  if (Text* t = multiplayer.rewardLabel.get()) t->SetText(reward);
  if (GameObject* box = multiplayer.rewardBackground.get()) box->SetActive(!reward.empty());
}

void UIResultScreen::SetVictory(bool victory) {
  multiplayer.winView.SetVisible(victory);
  multiplayer.loseView.SetVisible(!victory);
  // The tag is kept, not just its translation, so that UpdateLocalization can translate the header
  // again after a language change.
  multiplayer.headerTag = victory ? "Victory" : "Loss";
}

// Comes last in each online Show, so the panel appears with its reward, rank and trophy already
// set.
void UIResultScreen::FinishOnline(const std::string& header) {
  multiplayer.header.SetText(header);
  if (UICustomButton* b = multiplayer.doneButton.get()) b->SetParams(Tr("Next"));
  multiplayer.SetVisible(true);
  multiplayer.active = true;
  UICanvasController::Show();
}

void UIResultScreen::Show(const std::string& text, const std::string& reward, const std::vector<int>& rewards,
                          IntCallback onRewardTaken, int rank, Range::Float progress, IntCallback onRankUpdated,
                          Callback callback) {
  HideAll();
  ShowOnline(reward, rank, progress, std::move(onRankUpdated), std::move(callback));
  if (UIParticlesAnimation* flights = multiplayer.animation.get()) flights->Play(rewards, std::move(onRewardTaken));
  multiplayer.winView.SetVisible(true);
  multiplayer.loseView.SetVisible(false);
  // This header is the caller's own text. A tag left by an earlier victory or loss would make
  // UpdateLocalization replace it.
  multiplayer.headerTag.clear();
  FinishOnline(text);
}

void UIResultScreen::Show(bool victory, int rank, Range::Float progress, IntCallback onRankUpdated, Callback callback) {
  // The empty reward hides the prize box, and passing a std::string selects the overload that
  // takes a reward without flights.
  Show(victory, std::string(), rank, progress, std::move(onRankUpdated), std::move(callback));
}

void UIResultScreen::Show(bool victory, const std::string& reward, int rank, Range::Float progress,
                          IntCallback onRankUpdated, Callback callback) {
  HideAll();
  ShowOnline(reward, rank, progress, std::move(onRankUpdated), std::move(callback));
  SetVictory(victory);
  FinishOnline(Tr(multiplayer.headerTag));
}

void UIResultScreen::Show(bool victory, const std::string& reward, const std::vector<int>& rewards,
                          IntCallback onRewardTaken, int rank, Range::Float progress, IntCallback onRankUpdated,
                          Callback callback, bool withEffect) {
  HideAll();
  SetReward(reward);
  // The confetti depends on withEffect alone, not on the victory flag.
  if (withEffect)
    if (UIParticleSystem* confetti = multiplayer.effect.get()) confetti->Play();
  if (UIParticlesAnimation* flights = multiplayer.animation.get()) flights->Play(rewards, std::move(onRewardTaken));
  ShowOnline(reward, rank, progress, std::move(onRankUpdated), std::move(callback));
  SetVictory(victory);
  FinishOnline(Tr(multiplayer.headerTag));
}

void UIResultScreen::CompleteRewards() {
  // Both panels are flushed because HideAll leaves flights alone, so the panel now shown need not
  // be the one with icons still pending.
  if (UIParticlesAnimation* a = challenges.animation.get()) a->Flush();
  if (UIParticlesAnimation* a = multiplayer.animation.get()) a->Flush();
}

void UIResultScreen::Close() {
  // Must precede the base Close, so the reward callbacks run while the screen is still open.
  CompleteRewards();
  UICanvasController::Close();
}

void UIResultScreen::UpdateLocalization() {
  if (UICustomButton* b = tutorial.button.get()) b->SetParams(Tr("Next"));
  if (UICustomButton* b = challenges.replayButton.get()) b->SetParams(Tr("Replay"));
  if (UICustomButton* b = challenges.doneButton.get()) b->SetParams(Tr("Next"));
  if (UICustomButton* b = multiplayer.doneButton.get()) b->SetParams(Tr("Next"));
  // Only a header made from a tag can be translated again; texts passed in by callers, such as the
  // challenge header and tip, stay as they are.
  if (!multiplayer.headerTag.empty()) multiplayer.header.SetText(Tr(multiplayer.headerTag));
}

}  // namespace dd
