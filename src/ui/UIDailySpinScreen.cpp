/*
 * Runs the prize wheel's screen: it offers a spin or shows a message, turns the wheel and sends
 * the pieces flying. The item the wheel rests on is kept in defaultItem_, from which Spin measures
 * its next turn. LateUpdate drives the animation, and its stop records the new item, frees the
 * buttons and then calls back.
 */
#include "ui/UIDailySpinScreen.h"

#include "audio_text/Localizator.h"
#include "platform/engine/Engine.h"
#include "ui/UICustomButton.h"
#include "ui/UIParticlesAnimation.h"

namespace dd {

void UIDailySpinScreen::Start() {
  Ref<UIDailySpinScreen> self(this);
  auto wire = [&self](UICustomButton* button, Event<> UIDailySpinScreen::*event) {
    if (button)
      button->onClick().Subscribe([self, event] {
        if (UIDailySpinScreen* s = self.get()) (s->*event).Invoke();
      });
  };
  wire(backButton.get(), &UIDailySpinScreen::onBackClicked);
  wire(spinButton.get(), &UIDailySpinScreen::onSpinClicked);
  UpdateLocalization();
}

void UIDailySpinScreen::UpdateLocalization() {
  header.SetText(Localizator::GetTextByTag(engine(), "DailySpin"));
  if (UICustomButton* b = spinButton.get()) b->SetParams(Localizator::GetTextByTag(engine(), "SpinIt"));
  if (UICustomButton* b = backButton.get()) b->SetParams(Localizator::GetTextByTag(engine(), "Back"));
}

void UIDailySpinScreen::Show(const std::optional<std::string>& message, int defaultItem) {
  defaultItem_ = defaultItem;
  // Placed before the screen is shown, so the wheel does not appear at its old angle.
  spinAnimation.Init(wheelView.GetRotation(defaultItem));
  Show(message);
}

void UIDailySpinScreen::Show(const std::optional<std::string>& message) {
  if (message) {
    ShowMessage(*message);
  } else {
    label.SetVisible(false);
    if (UICustomButton* b = spinButton.get()) {
      b->SetShow(true);
      b->SetDisable(false);
    }
  }
  // A screen already shown only swaps its message and button; it is not shown a second time.
  if (!show()) UICanvasController::Show();
}

void UIDailySpinScreen::ShowMessage(const std::string& text) {
  if (UICustomButton* b = spinButton.get()) b->SetShow(false);
  label.SetVisible(true);
  label.SetText(text);
}

void UIDailySpinScreen::Spin(int item, std::function<void()> callback) {
  SetButtons(false);
  // The way from the resting item to the new one plus whole laps: two laps add 720 degrees and
  // three add 1080, neither of which changes where the wheel stops.
  float distance = wheelView.GetRotation(defaultItem_, item) + 360.0f * float(animationLaps.random(engine().random()));
  Ref<UIDailySpinScreen> self(this);
  spinAnimation.Play(distance, [self, item, callback = std::move(callback)] {
    UIDailySpinScreen* s = self.get();
    if (!s) return;
    // The resting item and the buttons are settled before the callback, so the callback may start
    // another spin or disable the buttons again.
    s->defaultItem_ = item;
    s->SetButtons(true);
    if (callback) callback();
  });
}

void UIDailySpinScreen::PlayPieces(const std::vector<int>& types, std::function<void(int)> landed) {
  if (UIParticlesAnimation* pieces = particlesAnimation.get()) {
    pieces->Play(types, std::move(landed));
    return;
  }
  // No flights on this screen: every piece lands at once.
  for (size_t k = 0; k < types.size(); ++k)
    if (landed) landed(int(k));
}

void UIDailySpinScreen::FlushPieces() {
  if (UIParticlesAnimation* pieces = particlesAnimation.get()) pieces->Flush();
}

bool UIDailySpinScreen::handleEscapeButton() const {
  const UICustomButton* back = backButton.get();
  // Refused while a spin runs or the back button is disabled; a screen without a back button can
  // still be left.
  return !animating() && !spinning() && !(back && back->disable());
}

void UIDailySpinScreen::SetButtons(bool enabled) {
  for (UICustomButton* b : {backButton.get(), spinButton.get()})
    if (b) b->SetDisable(!enabled);
}

void UIDailySpinScreen::LateUpdate() {
  UICanvasController::LateUpdate();
  // Real time: the wheel is a menu, and a time scale left low by a match must not
  // stop a spin whose prize is already drawn.
  spinAnimation.Update(engine().time().unscaledDeltaTime);
}

}  // namespace dd
