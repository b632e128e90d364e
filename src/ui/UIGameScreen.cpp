/*
 * Runs the match screen: a countdown, the score, a timed round banner, and the menu and booster
 * buttons. Show clears what the last match left and lays the screen out with or without an
 * opponent. Update then feeds frame time to the timer and banner views, which hold their own
 * state, while clicks go out through the screen's callbacks. Find and Awake share one remembered
 * instance in the engine's services.
 */
#include "ui/UIGameScreen.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "ui/UIAnimation.h"
#include "ui/UIBoosterButton.h"
#include "ui/UIMessageView.h"

namespace dd {

// ---- timer view -------------------------------------------------------------------

Color UIGameScreen::UITimerView::ColorFor(float t) const {
  // The first stage whose limit is reached wins, so the stages must run from the highest limit to
  // the lowest. With limits 10, 5 and 0, a time of 7 gets the colour of 5.
  for (const ColorStage& s : colorStages)
    if (s.limit <= t) return s.color;
  return Color::white();
}

void UIGameScreen::UITimerView::Display() {
  if (Text* t = label.get()) {
    t->SetText(std::to_string(tick_));
    t->color = ColorFor(timer_);
  }
  if (Image* r = radial.get()) {
    // A countdown started at zero shows an empty ring instead of dividing by zero.
    r->fillAmount = start_ > 0.0f ? timer_ / start_ : 0.0f;
    r->color = ColorFor(timer_);
  }
}

void UIGameScreen::UITimerView::Show(float value) {
  timer_ = value;
  start_ = value;
  // Rounded up, so 9.2 seconds read as 10 and 0 appears only when the time is up.
  tick_ = int(std::ceil(value));
  Display();
  SetVisible(true);
  active_ = true;
  if (UIAnimation* a = animation.get()) a->Play();
}

void UIGameScreen::UITimerView::Hide() {
  active_ = false;
  SetVisible(false);
}

void UIGameScreen::UITimerView::Advance(float dt) {
  if (!active_) return;
  timer_ = std::max(timer_ - dt, 0.0f);
  int whole = int(std::ceil(timer_));
  if (Image* r = radial.get()) r->fillAmount = start_ > 0.0f ? timer_ / start_ : 0.0f;
  // Between whole seconds only the ring moves. Going from 5.2 to 4.9 changes the rounded value
  // from 6 to 5, and only then are text and colour redrawn and a tick considered.
  if (whole == tick_) return;
  tick_ = whole;
  Display();
  if (tick_ <= soundBorder) {
    // Counted even when there is no audio source to play the tick.
    ++tickSounds_;
    if (audioSource) audioSource->Play();
  }
}

// ---- score and round banner ----------------------------------------------------------

void UIGameScreen::UIScoreView::Show(int own, int opponent, const std::string& goalText) {
  own_ = own;
  opponent_ = opponent;
  if (Text* t = label.get()) t->SetText(std::to_string(own) + " : " + std::to_string(opponent));
  if (Text* t = goal.get()) t->SetText(goalText);
  SetVisible(true);
}

void UIGameScreen::UIScoreView::Place(bool besideOpponent) {
  if (RectTransform* r = chip.get()) r->SetAnchoredPosition(besideOpponent ? besideOpponentPlace : alonePlace);
}

void UIGameScreen::UIScoreView::SetSideColors(Color own, Color opponent) {
  if (Image* i = ownDisc.get()) i->color = own;
  if (Image* i = opponentDisc.get()) i->color = opponent;
}

void UIGameScreen::UIRoundView::Show(const std::string& text, float seconds) {
  banner.SetText(text);
  timer_ = seconds;
  banner.SetVisible(true);
}

void UIGameScreen::UIRoundView::Hide() {
  timer_ = 0.0f;
  banner.SetVisible(false);
}

void UIGameScreen::UIRoundView::Advance(float dt) {
  // A banner shown with zero seconds or less never runs out here and stays until Hide is called.
  if (timer_ <= 0.0f) return;
  timer_ -= dt;
  if (timer_ <= 0.0f) Hide();
}

// ---- screen -------------------------------------------------------------------------

UIGameScreen::UIGameScreen() = default;
UIGameScreen::~UIGameScreen() = default;

// The scene is searched only when no screen is remembered; a hit is remembered for later calls,
// and a miss returns null and is searched for again next time.
UIGameScreen* UIGameScreen::Find(Engine& engine) {
  if (auto* s = engine.services().Remembered<UIGameScreen>()) return s;
  auto* s = engine.FindObjectOfType<UIGameScreen>();
  if (s) engine.services().Remember(s);
  return s;
}

void UIGameScreen::Awake() {
  UICanvasController::Awake();
  // A screen that is already remembered keeps its place.
  if (!engine().services().Remembered<UIGameScreen>()) engine().services().Remember(this);
}

void UIGameScreen::Start() {
  Ref<UIGameScreen> self(this);
  if (UICustomButton* b = menuButton.get())
    b->onClick().Subscribe([self] {
      if (auto* s = self.get()) s->onMenuClicked.Invoke();
    });
  if (UIBoosterButton* b = boosterButton.get())
    b->onClick().Subscribe([self] {
      if (auto* s = self.get(); s && s->onBoosterClicked) s->onBoosterClicked();
    });
}

void UIGameScreen::SetTickSource(std::unique_ptr<AudioSource> source) {
  // The assignment destroys the previous source, so the timer's plain pointer must be renewed
  // right after it.
  tickSource_ = std::move(source);
  timerView.audioSource = tickSource_.get();
}

void UIGameScreen::SetShowMenuButton(bool value) {
  if (UICustomButton* b = menuButton.get()) b->SetShow(value);
}

bool UIGameScreen::showMenuButton() const {
  UICustomButton* b = menuButton.get();
  return b && b->show();
}

void UIGameScreen::Show(bool opponent) {
  if (UIMessageView* m = messageView.get()) m->Hide();
  if (UIBoosterButton* b = boosterButton.get()) b->Hide();
  // A timer left running by an earlier match is stopped here, so the countdown has to be started
  // after Show.
  timerView.Hide();
  roundView.Hide();
  if (GameObject* o = opponentSpace.get()) o->SetActive(opponent);
  scoreView.Place(opponent);
  UICanvasController::Show();
}

void UIGameScreen::OnBackClicked() {
  // A decided match hides the menu: the back key then means nothing here.
  if (showMenuButton()) onMenuClicked.Invoke();
}

void UIGameScreen::Update() {
  UICanvasController::Update();
  // The countdown stands still while the screen is hidden, but the round banner keeps running out.
  // Both use scaled time and slow down with the match.
  if (show()) timerView.Advance(engine().time().deltaTime);
  roundView.Advance(engine().time().deltaTime);
}

}  // namespace dd
