#pragma once
#include <vector>

#include "platform/engine/Event.h"
#include "ui/UICanvasController.h"
#include "ui/UIDynamicLabel.h"

namespace dd {

class Text;
class UICustomButton;
class UITabButtonsPanel;

// The choices of a free match on one device: who plays each side (a button per side
// that steps through the kinds on offer), how many round wins decide it (a row of
// tabs), play and back. It only shows them; the custom game decides what a press means.
class UICustomGameScreen : public UICanvasController {
 public:
  Event<> onPlayClicked;
  Event<> onBackClicked;
  Event<int> onPlayerButtonClicked;  // the side's position in playerButtons

  Ref<UITabButtonsPanel> roundsPanel;
  Ref<UICustomButton> playButton;
  Ref<UICustomButton> backButton;
  UIDynamicLabel header;
  Ref<Text> playersHeader;
  std::vector<Ref<UICustomButton>> playerButtons;
  // The small "1" / "2" beside each side's button, so two people know which is theirs.
  std::vector<Ref<Text>> playerNumbers;

  void UpdateLocalization() override;
  bool handleEscapeButton() const override { return !animating(); }
  void OnBackClicked() override { onBackClicked.Invoke(); }

 protected:
  void Start() override;
};

}  // namespace dd
