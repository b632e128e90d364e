#include "ui/UICustomGameSamples.h"

#include "audio_text/Localizator.h"
#include "platform/engine/Engine.h"
#include "ui/UICustomButton.h"
#include "ui/UICustomGameScreen.h"
#include "ui/UITabButtonsPanel.h"

namespace dd {

namespace {

// The screen as the custom game fills it: each side's kind by its title tag, and the
// chosen round count among the shipped ones.
void Choices(UICustomGameScreen& screen, const char* side0, const char* side1, int rounds) {
  Engine& e = screen.engine();
  const char* sides[] = {side0, side1};
  for (size_t i = 0; i < screen.playerButtons.size() && i < 2; ++i)
    if (UICustomButton* b = screen.playerButtons[i].get()) b->SetParams(Localizator::GetTextByTag(e, sides[i]));
  if (UITabButtonsPanel* tabs = screen.roundsPanel.get()) tabs->Init(rounds, {}, {"1", "3", "5"});
  screen.Show();
}

}  // namespace

std::vector<UICustomGameScreenSample> UICustomGameScreenSamples() {
  return {
      {"person-against-computer", [](UICustomGameScreen& s) { Choices(s, "Human", "Bot", 0); }},
      {"two-people", [](UICustomGameScreen& s) { Choices(s, "Human", "Human", 2); }},
      {"computer-first", [](UICustomGameScreen& s) { Choices(s, "Bot", "Human", 1); }},
  };
}

}  // namespace dd
