/*
 * Turns the three buttons and the back action into one Command callback. Start subscribes the
 * buttons with their commands fixed, while Show replaces the callback, so the same subscriptions
 * serve each opening of the menu.
 */
#include "ui/UIPauseScreen.h"

#include "audio_text/Localizator.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Engine.h"
#include "ui/UICustomButton.h"
#include "ui/UITabButtonsPanel.h"

namespace dd {

void UIPauseScreen::Start() {
  Ref<UIPauseScreen> self(this);
  auto wire = [&](const Ref<UICustomButton>& button, Command command) {
    if (UICustomButton* b = button.get())
      b->onClick().Subscribe([self, command] {
        // The screen is looked up at the press, so a click after it is gone does nothing.
        if (auto* s = self.get()) s->Report(command);
      });
  };
  wire(resumeButton, Command::Resume);
  wire(quitButton, Command::Quit);
  wire(restartButton, Command::Restart);
}

void UIPauseScreen::Show(std::function<void(Command)> callback, bool enableRestart) {
  callback_ = std::move(callback);
  if (UICustomButton* b = restartButton.get()) b->SetShow(enableRestart);
  size_t scheme = enableRestart ? 0 : 1;
  if (RectTransform* rt = background.transform.get()) {
    // With a single scheme and no restart button the index is 1, which is out of range, so the
    // background keeps the size it had.
    if (scheme < background.schemes.size())
      rt->SetSize(background.schemes[scheme].size);
    else
      engine().log().Warning("UIPauseScreen: no background scheme " + std::to_string(scheme) + ", size kept");
  }
  UICanvasController::Show();
}

void UIPauseScreen::UpdateLocalization() {
  Engine& e = engine();
  if (Text* t = header.get()) t->SetText(Localizator::GetTextByTag(e, "Pause"));
  if (UITabButtonsPanel* p = soundsPanel.get())
    if (Text* t = p->header.get()) t->SetText(Localizator::GetTextByTag(e, "Sounds"));
  if (UICustomButton* b = resumeButton.get()) b->SetParams(Localizator::GetTextByTag(e, "Resume"));
  if (UICustomButton* b = restartButton.get()) b->SetParams(Localizator::GetTextByTag(e, "Restart"));
  if (UICustomButton* b = quitButton.get()) b->SetParams(Localizator::GetTextByTag(e, "Quit"));
}

void UIPauseScreen::Report(Command command) {
  // Called through a copy, because the handler may call Show again, and that would replace
  // callback_ while it is still running.
  auto cb = callback_;
  if (cb) cb(command);
}

}  // namespace dd
