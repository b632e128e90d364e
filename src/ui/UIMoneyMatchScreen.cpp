/*
 * Turns button clicks into events and writes the texts it is given; it keeps no room index itself.
 * An arrow click invokes onBetSwitched with its offset, and SetBetPrize then serves to write the
 * texts of the room to show.
 */
#include "ui/UIMoneyMatchScreen.h"

#include "audio_text/Localizator.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "ui/UIButtonLink.h"
#include "ui/UICustomButton.h"

namespace dd {

void UIMoneyMatchScreen::Start() {
  LinkClick(playButton, *this, &UIMoneyMatchScreen::onPlayClicked);
  Ref<UIMoneyMatchScreen> self(this);
  // Makes one handler per arrow, carrying its offset; the Ref is checked at click time, so a
  // screen gone by then is skipped.
  auto step = [self](int offset) {
    return [self, offset] {
      if (UIMoneyMatchScreen* s = self.get()) s->onBetSwitched.Invoke(offset);
    };
  };
  if (UICustomButton* b = leftButton.get()) b->onClick().Subscribe(step(-1));
  if (UICustomButton* b = rightButton.get()) b->onClick().Subscribe(step(+1));
  UIOnlineMenuScreen::Start();
}

void UIMoneyMatchScreen::SetBetPrize(const std::string& bet, const std::string& prize) {
  if (Text* t = betLabel.get()) t->SetText(bet);
  if (Text* t = prizeLabel.get()) t->SetText(prize);
}

// The bet and prize amounts are not touched here; they keep the texts from SetBetPrize.
void UIMoneyMatchScreen::UpdateLocalization() {
  Engine& e = engine();
  header.SetText(Localizator::GetTextByTag(e, "MoneyMatch"));
  if (Text* t = betCaption.get()) t->SetText(Localizator::GetTextByTag(e, "Bet"));
  if (Text* t = prizeCaption.get()) t->SetText(Localizator::GetTextByTag(e, "Prize"));
  if (UICustomButton* b = playButton.get()) b->SetParams(Localizator::GetTextByTag(e, "Play"));
  if (UICustomButton* b = backButton.get()) b->SetParams(Localizator::GetTextByTag(e, "Back"));
}

}  // namespace dd
