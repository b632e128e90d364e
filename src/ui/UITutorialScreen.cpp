/*
 * Runs one overlay in two modes, a dialog with a button or a message bar. ShowDialog and
 * ShowMessage each undo the other's parts before opening the screen through UIModalDialog::Show.
 * The button is subscribed once, in Start, and looks up the current callback when pressed.
 */
#include "ui/UITutorialScreen.h"

#include "platform/canvas/Text.h"
#include "platform/engine/GameObject.h"
#include "ui/UICanvasController.h"
#include "ui/UICustomButton.h"

namespace dd {

void UITutorialScreen::Start() {
  Ref<UITutorialScreen> self(this);
  if (UICustomButton* b = infoDialog.doneButton.get())
    b->onClick().Subscribe([self] {
      // Held through a Ref, so a click that arrives after the screen is gone does nothing.
      UITutorialScreen* s = self.get();
      if (!s) return;
      // Copied: the stage closes this screen and may open it again from the call.
      auto cb = s->infoDialog.callback;
      if (cb) cb();
    });
}

void UITutorialScreen::ShowDialog(UICanvasController& controller, const std::string& title, const std::string& message,
                                  const std::string& button, std::function<void()> callback) {
  HideMessage();
  if (GameObject* dim = backdrop.get()) dim->SetActive(true);
  infoDialog.header.SetText(title);
  if (Text* t = infoDialog.content.get()) t->SetText(message);
  if (UICustomButton* b = infoDialog.doneButton.get()) b->SetParams(button);
  infoDialog.callback = std::move(callback);
  infoDialog.SetVisible(true);
  UIModalDialog::Show(controller);
}

void UITutorialScreen::ShowMessage(UICanvasController& controller, const std::string& message) {
  infoDialog.SetVisible(false);
  // Drops the last dialog's callback along with whatever it captured.
  infoDialog.callback = nullptr;
  // No backdrop: the player shoots on the table under the bar.
  if (GameObject* dim = backdrop.get()) dim->SetActive(false);
  messageBar.SetText(message);
  messageBar.SetVisible(true);
  UIModalDialog::Show(controller);
}

// Hides only the bar; the screen stays open and the backdrop keeps its state.
void UITutorialScreen::HideMessage() { messageBar.SetVisible(false); }

}  // namespace dd
