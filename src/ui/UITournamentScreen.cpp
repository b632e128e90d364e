#include "ui/UITournamentScreen.h"

#include <algorithm>

#include "audio_text/Localizator.h"
#include "platform/engine/Engine.h"
#include "ui/UIButtonLink.h"
#include "ui/UICustomButton.h"
#include "ui/UITournamentSpot.h"

namespace dd {

void UITournamentScreen::Start() {
  LinkClick(playButton, *this, &UITournamentScreen::onPlayClicked);
  LinkClick(backButton, *this, &UITournamentScreen::onBackClicked);
  UpdateLocalization();
}

void UITournamentScreen::Show(bool completed, const std::string& message) {
  if (UICustomButton* b = playButton.get()) b->SetShow(!completed);
  label.SetText(message);
  UICanvasController::Show();
}

void UITournamentScreen::DrawBracket(const std::vector<std::vector<int>>& drawn, int player) {
  for (size_t i = 0; i < stages.size(); ++i) {
    const std::vector<int>* stage = i < drawn.size() ? &drawn[i] : nullptr;
    const std::vector<int>* next = i + 1 < drawn.size() ? &drawn[i + 1] : nullptr;
    for (size_t j = 0; j < stages[i].spots.size(); ++j) {
      UITournamentSpot* spot = stages[i].spots[j].get();
      if (!spot) continue;
      if (!stage || j >= stage->size()) {
        spot->Init(0, 0);
        continue;
      }
      const int p = (*stage)[j];
      const int kind = p == player ? 2 : 1;
      const bool goesOn = next && std::find(next->begin(), next->end(), p) != next->end();
      spot->Init(kind, goesOn ? kind : 0);
    }
  }
}

UITournamentSpot* UITournamentScreen::Spot(int stage, int index) const {
  if (stage < 0 || size_t(stage) >= stages.size()) return nullptr;
  const auto& spots = stages[size_t(stage)].spots;
  if (index < 0 || size_t(index) >= spots.size()) return nullptr;
  return spots[size_t(index)].get();
}

void UITournamentScreen::UpdateLocalization() {
  Engine& e = engine();
  header.SetText(Localizator::GetTextByTag(e, "Tournament"));
  if (UICustomButton* b = playButton.get()) b->SetParams(Localizator::GetTextByTag(e, "Play"));
  if (UICustomButton* b = backButton.get()) b->SetParams(Localizator::GetTextByTag(e, "Back"));
}

}  // namespace dd
