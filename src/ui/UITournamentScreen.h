#pragma once
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "ui/UIDynamicLabel.h"
#include "ui/UIOnlineMenuScreen.h"

namespace dd {

class TournamentBracket;
class UICustomButton;
class UITournamentSpot;

// The tournament: the bracket from the entry round up to the winner, the stage to
// play next (or the time until the next tournament) and play. The tournament
// controller draws the bracket through the spots; this only shows it.
class UITournamentScreen : public UIOnlineMenuScreen {
 public:
  // The places of one stage, in bracket order.
  struct TournamentStage {
    std::vector<Ref<UITournamentSpot>> spots;
  };

  Event<> onPlayClicked;

  Ref<UICustomButton> playButton;
  UIDynamicLabel label;
  std::vector<TournamentStage> stages;

  // Play is offered exactly when the tournament is not completed; `message` says
  // which stage is next or when the next tournament opens.
  void Show(bool completed, const std::string& message);
  using UIOnlineMenuScreen::Show;
  // Draws the bracket as it stands: each stage view's spots as the bracket says
  // (views past its stored stages empty).
  void DrawBracket(const TournamentBracket& bracket);
  // The spot of stage `stage` at `index`, or none outside the bracket.
  UITournamentSpot* Spot(int stage, int index) const;

  void UpdateLocalization() override;

 protected:
  void Start() override;
};

}  // namespace dd
