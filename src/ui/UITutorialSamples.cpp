/*
 * Lists named states of the tutorial, each with a function that brings a game screen and its
 * overlay into that state. The functions go through Dialog or Message, which first set up the
 * table and then fill the overlay with localized texts. The retry state is the exception: it
 * writes to the game screen's own message view.
 */
#include "ui/UITutorialSamples.h"

#include "audio_text/Localizator.h"
#include "platform/engine/Engine.h"
#include "ui/UIBoosterButton.h"
#include "ui/UIGameScreen.h"
#include "ui/UIMessageView.h"
#include "ui/UITutorialScreen.h"

namespace dd {

namespace {

std::string Tag(UIGameScreen& game, const char* tag) { return Localizator::GetTextByTag(game.engine(), tag); }

// The game screen as the tutorial keeps it: no menu button and no opponent panel.
void TutorialTable(UIGameScreen& game) {
  game.SetShowMenuButton(false);
  game.Show(false);
}

// The button gets an empty callback, so pressing it in a sample leaves the dialog open.
void Dialog(UIGameScreen& game, UITutorialScreen& overlay, const char* title, const char* message) {
  TutorialTable(game);
  overlay.ShowDialog(game, Tag(game, title), Tag(game, message), Tag(game, "TutorialGotIt"), [] {});
}

void Message(UIGameScreen& game, UITutorialScreen& overlay, const char* message) {
  TutorialTable(game);
  overlay.ShowMessage(game, Tag(game, message));
}

}  // namespace

// The functions capture nothing and work only on the screens passed in, so the list may outlive
// this call.
std::vector<UITutorialScreenSample> UITutorialScreenSamples() {
  return {
      {"welcome-dialog",
       [](UIGameScreen& g, UITutorialScreen& t) { Dialog(g, t, "TutorialIntroTitle", "TutorialIntroMessage"); }},
      {"aim-message", [](UIGameScreen& g, UITutorialScreen& t) { Message(g, t, "TutorialAimMessage"); }},
      {"aim-retry",
       [](UIGameScreen& g, UITutorialScreen&) {
         TutorialTable(g);
         if (UIMessageView* line = g.messageView.get()) line->Show(Tag(g, "TryAgain"), 60.0f);
       }},
      {"booster-dialog",
       [](UIGameScreen& g, UITutorialScreen& t) { Dialog(g, t, "TutorialBoosterTitle", "TutorialBoosterInfo"); }},
      {"booster-message",
       [](UIGameScreen& g, UITutorialScreen& t) {
         // Message comes first because it sets up the table through game.Show; the booster button
         // is adjusted on top of that.
         Message(g, t, "TutorialBoosterMessage");
         if (UIBoosterButton* b = g.boosterButton.get()) {
           b->SetDisable(false);
           b->Show(false);
         }
       }},
  };
}

}  // namespace dd
