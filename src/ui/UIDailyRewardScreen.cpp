/*
 * Turns clicks on the three buttons into the screen's own events and puts localized text on its
 * header and buttons. Start does the wiring once and then sets the first texts; UpdateLocalization
 * can be repeated after a language change.
 */
#include "ui/UIDailyRewardScreen.h"

#include "audio_text/Localizator.h"
#include "ui/UIRewardButton.h"

namespace dd {

void UIDailyRewardScreen::Start() {
  Ref<UIDailyRewardScreen> self(this);
  auto wire = [&self](UICustomButton* button, Event<> UIDailyRewardScreen::*event) {
    if (button)
      button->onClick().Subscribe([self, event] {
        // The screen is looked up at click time, so a click that outlives it does nothing.
        if (UIDailyRewardScreen* s = self.get()) (s->*event).Invoke();
      });
  };
  wire(backButton.get(), &UIDailyRewardScreen::onBackClicked);
  wire(dailySpinButton.get(), &UIDailyRewardScreen::onDailySpinClicked);
  wire(rewardedVideoButton.get(), &UIDailyRewardScreen::onRewardedVideoClicked);
  UpdateLocalization();
}

void UIDailyRewardScreen::UpdateLocalization() {
  Engine& e = engine();
  header.SetText(Localizator::GetTextByTag(e, "DailyRewards"));
  if (UICustomButton* b = backButton.get()) b->SetParams(Localizator::GetTextByTag(e, "Back"));
  if (UICustomButton* b = dailySpinButton.get()) b->SetParams(Localizator::GetTextByTag(e, "FortuneWheel"));
  if (UIRewardButton* b = rewardedVideoButton.get()) b->SetParams(Localizator::GetTextByTag(e, "RewardedVideo"));
}

}  // namespace dd
