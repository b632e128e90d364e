/*
 * Presents the bonus match in one of two states, playable or waiting, and reports play clicks
 * through onPlayClicked. Show sets the state before the base class opens the screen.
 */
#include "ui/UIBonusScreen.h"

#include "audio_text/Localizator.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "ui/UIButtonLink.h"
#include "ui/UICustomButton.h"

namespace dd {

void UIBonusScreen::Start() {
  LinkClick(playButton, *this, &UIBonusScreen::onPlayClicked);
  UIOnlineMenuScreen::Start();
}

void UIBonusScreen::SetRewards(const std::string& money, const std::string& stars) {
  if (Text* t = rewardView.money.get()) t->SetText(money);
  if (Text* t = rewardView.stars.get()) t->SetText(stars);
}

void UIBonusScreen::Show(bool unlocked, const std::optional<std::string>& text) {
  if (UICustomButton* b = playButton.get()) b->SetShow(unlocked);
  timeLabel.SetVisible(!unlocked);
  // A locked screen without a text gets an empty label, so no earlier time is left showing.
  if (!unlocked) timeLabel.SetText(text.value_or(""));
  UIOnlineMenuScreen::Show();
}

// The time and the reward amounts come from callers and are not renewed here.
void UIBonusScreen::UpdateLocalization() {
  Engine& e = engine();
  header.SetText(Localizator::GetTextByTag(e, "Bonus"));
  if (Text* t = message.get()) t->SetText(Localizator::GetTextByTag(e, "BonusDialog"));
  if (Text* t = rewardView.header.get()) t->SetText(Localizator::GetTextByTag(e, "Rewards"));
  if (UICustomButton* b = playButton.get()) b->SetParams(Localizator::GetTextByTag(e, "Play"));
  if (UICustomButton* b = backButton.get()) b->SetParams(Localizator::GetTextByTag(e, "Back"));
}

}  // namespace dd
