/*
 * Turns clicks on the menu's buttons into the screen's own events, leaving what they lead to to
 * the subscribers. Start wires the buttons once and then sets the texts, which UpdateLocalization
 * can set again at any time without touching the wiring.
 */
#include "ui/UIMainMenuScreen.h"

#include "audio_text/Localizator.h"
#include "platform/engine/Engine.h"
#include "ui/UICustomButton.h"

namespace dd {

void UIMainMenuScreen::Start() {
  Ref<UIMainMenuScreen> self(this);
  // The event is passed as a pointer to member and looked up on the screen at click time. The
  // click handler outlives Start, so it captures by value.
  auto wire = [&](const Ref<UICustomButton>& button, Event<> UIMainMenuScreen::*event) {
    if (UICustomButton* b = button.get())
      b->onClick().Subscribe([self, event] {
        if (auto* s = self.get()) (s->*event).Invoke();
      });
  };
  wire(challengesButton, &UIMainMenuScreen::onChallengesClicked);
  wire(multiplayerButton, &UIMainMenuScreen::onMultiplayerClicked);
  wire(customGameButton, &UIMainMenuScreen::onCustomGameClicked);
  wire(dailyRewardButton, &UIMainMenuScreen::onDailyRewardClicked);
  wire(settingsButton, &UIMainMenuScreen::onSettingsClicked);
  UpdateLocalization();
}

void UIMainMenuScreen::UpdateLocalization() {
  Engine& e = engine();
  header.SetText(Localizator::GetTextByTag(e, "MainMenu"));
  auto label = [&](const Ref<UICustomButton>& button, const char* tag) {
    if (UICustomButton* b = button.get()) b->SetParams(Localizator::GetTextByTag(e, tag));
  };
  label(challengesButton, "Challenges");
  label(multiplayerButton, "Multiplayer");
  label(customGameButton, "CustomGame");
  label(dailyRewardButton, "DailyRewards");
  label(settingsButton, "Settings");
}

}  // namespace dd
