/*
 * Shows the state of a tournament on spots that were placed beforehand in stages, one list per
 * row. DrawBracket asks the bracket for views of each row and hands their kinds to the spots,
 * while Spot looks up a single place. Show sets the message and the play button, whose clicks go
 * out through onPlayClicked once Start has linked them.
 */
#include "ui/UITournamentScreen.h"

#include "audio_text/Localizator.h"
#include "platform/engine/Engine.h"
#include "progression/TournamentBracket.h"
#include "ui/UIButtonLink.h"
#include "ui/UICustomButton.h"
#include "ui/UITournamentSpot.h"

namespace dd {

void UITournamentScreen::Start() {
  LinkClick(playButton, *this, &UITournamentScreen::onPlayClicked);
  UIOnlineMenuScreen::Start();
}

void UITournamentScreen::Show(bool completed, const std::string& message) {
  if (UICustomButton* b = playButton.get()) b->SetShow(!completed);
  label.SetText(message);
  UIOnlineMenuScreen::Show();
}

void UITournamentScreen::DrawBracket(const TournamentBracket& bracket) {
  for (size_t i = 0; i < stages.size(); ++i) {
    const auto& spots = stages[i].spots;
    const std::vector<TournamentBracket::SpotView> views = bracket.StageSpots(i, spots.size());
    // Stops at the shorter list, so a spot without a view keeps its present look.
    for (size_t j = 0; j < spots.size() && j < views.size(); ++j)
      if (UITournamentSpot* spot = spots[j].get()) spot->Init(int(views[j].kind), int(views[j].connection));
  }
}

UITournamentSpot* UITournamentScreen::Spot(int stage, int index) const {
  if (stage < 0 || size_t(stage) >= stages.size()) return nullptr;
  const auto& spots = stages[size_t(stage)].spots;
  if (index < 0 || size_t(index) >= spots.size()) return nullptr;
  return spots[size_t(index)].get();
}

// Leaves the label alone, because its message reaches Show as finished text.
void UITournamentScreen::UpdateLocalization() {
  Engine& e = engine();
  header.SetText(Localizator::GetTextByTag(e, "Tournament"));
  if (UICustomButton* b = playButton.get()) b->SetParams(Localizator::GetTextByTag(e, "Play"));
  if (UICustomButton* b = backButton.get()) b->SetParams(Localizator::GetTextByTag(e, "Back"));
}

}  // namespace dd
