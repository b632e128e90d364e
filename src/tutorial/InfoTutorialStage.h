#pragma once
#include <string>

#include "tutorial/TutorialStage.h"

namespace dd {

// Lays out a position and, after the turn greeting, explains something in a dialog;
// done when the player presses the dialog's button.
class InfoTutorialStage : public TutorialStage {
 public:
  Scheme scheme;
  std::string title;  // text tags
  std::string message;
  std::string button;
  float delay = 1.0f;

  InfoTutorialStage();
  void Init(TutorialController& controller, Callback callback) override;
  const char* kind() const override { return "info"; }

 private:
  void ShowDialog();
};

}  // namespace dd
