#pragma once
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "ui/UICanvasController.h"
#include "ui/UIDynamicLabel.h"

namespace dd {

class UICustomButton;
class UITournamentSpot;

// The tournament: the bracket from the entry round up to the winner, the stage to
// play next (or the time until the next tournament) and play. The tournament
// controller draws the bracket through the spots; this only shows it.
class UITournamentScreen : public UICanvasController {
 public:
  // The places of one stage, in bracket order.
  struct TournamentStage {
    std::vector<Ref<UITournamentSpot>> spots;
  };

  Event<> onPlayClicked;
  Event<> onBackClicked;

  UIDynamicLabel header;
  Ref<UICustomButton> backButton;
  Ref<UICustomButton> playButton;
  UIDynamicLabel label;
  std::vector<TournamentStage> stages;

  // Play is offered exactly when the tournament is not completed; `message` says
  // which stage is next or when the next tournament opens.
  void Show(bool completed, const std::string& message);
  using UICanvasController::Show;
  // Draws a stored bracket: `drawn[i]` lists stage i's participants in bracket order
  // (stages not drawn yet are missing), `player` is the player's number. A spot shows
  // the player (2), another entrant (1) or nobody (0); its line towards the next stage
  // lights when its participant is in that stage. Entries past a view's spots, and
  // views past the stored stages, are drawn empty.
  void DrawBracket(const std::vector<std::vector<int>>& drawn, int player);
  // The spot of stage `stage` at `index`, or none outside the bracket.
  UITournamentSpot* Spot(int stage, int index) const;

  void UpdateLocalization() override;
  bool handleEscapeButton() const override { return !animating(); }
  void OnBackClicked() override { onBackClicked.Invoke(); }

 protected:
  void Start() override;
};

}  // namespace dd
