/*
 * Forwards presses as events and sets the fixed texts, keeping no choice of its own. Start
 * subscribes to the buttons present at that moment, so the fields and lists must be filled before
 * it runs. A language change needs UpdateLocalization again.
 */
#include "ui/UICustomGameScreen.h"

#include "audio_text/Localizator.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "ui/UICustomButton.h"
#include "ui/UITabButtonsPanel.h"

namespace dd {

void UICustomGameScreen::Start() {
  Ref<UICustomGameScreen> self(this);
  if (UICustomButton* b = playButton.get())
    b->onClick().Subscribe([self] {
      if (auto* s = self.get()) s->onPlayClicked.Invoke();
    });
  if (UICustomButton* b = backButton.get())
    b->onClick().Subscribe([self] {
      if (auto* s = self.get()) s->onBackClicked.Invoke();
    });
  // An empty entry is skipped but keeps its place, so the index reported for the later buttons
  // still matches playerButtons.
  for (size_t i = 0; i < playerButtons.size(); ++i)
    if (UICustomButton* b = playerButtons[i].get())
      b->onClick().Subscribe([self, i] {
        if (auto* s = self.get()) s->onPlayerButtonClicked.Invoke(int(i));
      });
  UpdateLocalization();
}

// Leaves the side buttons and the tabs' own texts alone: they show the current choices, so whoever
// set them must set them again in the new language.
void UICustomGameScreen::UpdateLocalization() {
  Engine& e = engine();
  header.SetText(Localizator::GetTextByTag(e, "CustomGame"));
  if (Text* t = playersHeader.get()) t->SetText(Localizator::GetTextByTag(e, "Players"));
  if (UITabButtonsPanel* p = roundsPanel.get())
    if (Text* t = p->header.get()) t->SetText(Localizator::GetTextByTag(e, "Rounds"));
  if (UICustomButton* b = playButton.get()) b->SetParams(Localizator::GetTextByTag(e, "Play"));
  if (UICustomButton* b = backButton.get()) b->SetParams(Localizator::GetTextByTag(e, "Back"));
}

}  // namespace dd
